/* The C library's struct timespec, as tests/trace/timespec/layout.rs
   writes the trace's: size, alignment, offset of tv_nsec. */
#include <stddef.h>
#include <time.h>

__attribute__((section(".vorn_layout"))) const unsigned vorn_timespec_layout[3] = {
    sizeof(struct timespec), _Alignof(struct timespec), offsetof(struct timespec, tv_nsec)};
