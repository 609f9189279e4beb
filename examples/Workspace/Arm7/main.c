/* Counts on the ARM7 processor of the board: the count is kept in the data memory, where
   the processor panel's memory view shows it change, and starts from the value the start-up
   code copies in; the rounds of the loop are counted beside it. */
#include <stdint.h>

static volatile uint32_t count = 100;
static volatile uint32_t rounds;
static const char banner[] = "Arm7 counter";

int main(void) {
    for (;;) {
        count += (uint32_t)banner[count % (sizeof banner - 1)];
        rounds++;
    }
}
