/* Counts on the 8051 soft processor in the board's FPGA (an MRW52 core): the count is kept
   in internal RAM, where the processor panel's memory view shows it change, and grows by
   steps read from a table in code memory; the rounds of the loop are counted beside it. */
__code const unsigned char steps[] = {1, 2, 3, 5, 8, 13};
volatile unsigned char count = 100;
volatile unsigned int rounds;

static unsigned char next_step(unsigned char at) {
    return steps[at % sizeof steps];
}

void main(void) {
    for (;;) {
        count += next_step(count);
        rounds++;
    }
}
