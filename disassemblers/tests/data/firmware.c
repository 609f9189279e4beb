/* Code for the disassemblers' peer checks: loops, calls, switches, 64-bit arithmetic,
   structures and bit operations, so that the compiler uses much of each instruction set. */
#include <stdint.h>

struct TSample {
    int32_t Value;
    int16_t Scale;
    char Name[10];
};

volatile uint32_t count = 100;
static const char banner[] = "counter";

int Sum(const struct TSample* Samples, int N) {
    int total = 0;
    for (int i = 0; i < N; ++i)
        total += Samples[i].Value * Samples[i].Scale + Samples[i].Name[i % 10];
    return total;
}

long long Mix(long long A, long long B) {
    return A / B + (A % B) * 3 - (A >> 7);
}

unsigned Pick(unsigned X) {
    switch (X) {
    case 1: return 5;
    case 2: return 9;
    case 3: return 11;
    case 7: return X << 3;
    case 9: return X ^ 0x5A5A;
    default: return X >> 2;
    }
}

uint32_t Bits(uint32_t X) {
    uint32_t n = 0;
    while (X) {
        n += X & 1;
        X >>= 1;
    }
    return n | (X << 31) | ((X & 0xF0) >> 4);
}

void Copy(uint8_t* To, const uint8_t* From, unsigned N) {
    while (N--)
        *To++ = *From++;
}

int main(void) {
    struct TSample samples[4] = {{1, 2, "a"}, {3, 4, "b"}, {5, 6, "c"}, {7, 8, "d"}};
    uint8_t buffer[16];
    for (;;) {
        count += (uint32_t)Sum(samples, 4) + (uint32_t)Mix(count, 7) + Pick(count) + Bits(count);
        Copy(buffer, (const uint8_t*)banner, sizeof banner);
        count += buffer[count % sizeof banner];
    }
}

/* The copy of a structure's initial values, which the compiler calls for. */
void* memcpy(void* To, const void* From, unsigned N) {
    Copy(To, From, N);
    return To;
}
