/* Blinks the demo board's LEDs from the soft processor: a counter written to the LED
   port, slowed by a busy wait. */
#include <stdint.h>

#define LED_PORT (*(volatile uint8_t*)0xFF000000u)

static void wait(uint32_t cycles) {
    while (cycles--)
        __asm__ volatile("");
}

int main(void) {
    uint8_t count = 0;
    for (;;) {
        LED_PORT = count++;
        wait(100000u);
    }
}
