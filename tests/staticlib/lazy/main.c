/* The C program around the static library in src/, linked without
   --whole-archive, so that only the objects its calls need are linked.
   Each function reads statics of the library and prints what it found. */
void vorn_lazy_sum(void);
void vorn_lazy_race(void);
void vorn_lazy_cycle(void);
void vorn_lazy_poison(void);

int main(void) {
  vorn_lazy_sum();
  vorn_lazy_sum();
  vorn_lazy_race();
  vorn_lazy_cycle();
  vorn_lazy_poison();
  return 0;
}
