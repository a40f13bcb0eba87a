#pragma once
// The coroutine library types under one name. The browser build's standard library (libc++ 13)
// has them only in <experimental/coroutine>; everything else has <coroutine>.

#if __has_include(<coroutine>)
#include <coroutine>
namespace Orvane::Co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace Orvane::Co
#else
#include <experimental/coroutine>
namespace Orvane::Co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace Orvane::Co
#endif
