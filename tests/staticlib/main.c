/* The C program around the static library in src/: main calls one of its
   functions and prints the value, which the library's start-up code set
   before main. */
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>

uint64_t vorn_staticlib_value(void);

int main(void) {
  printf("main: value %" PRIu64 "\n", vorn_staticlib_value());
  /* The library's exit function prints after main returns: this line
     first. */
  fflush(stdout);
  return 0;
}
