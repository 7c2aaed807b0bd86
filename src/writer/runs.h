// Work over the records of a long list (the board's wires, its vias and
// free pads) in runs of consecutive records, on several threads at once.
#ifndef ORVEX_WRITER_RUNS_H_
#define ORVEX_WRITER_RUNS_H_

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "base/fastpaths.h"
#include "design/blocks.h"

// The records of `list` in runs of `perRun` (the last one shorter), in
// list order.
template <class T>
struct ListRun {
  typename BlockList<T>::Iterator first;
  size_t count = 0;
};
template <class T>
std::vector<ListRun<T>> cutRuns(const BlockList<T>& list, size_t perRun) {
  std::vector<ListRun<T>> runs;
  size_t left = 0;
  for (auto record = list.begin(); record != list.end(); ++record) {
    if (left == 0) {
      runs.push_back(ListRun<T>{record, 0});
      left = perRun;
    }
    ++runs.back().count;
    --left;
  }
  return runs;
}

// Calls work(r) for every r below `count`, each once, on the calling thread
// and up to seven more (one per core; with the wiring threads switched off
// on the calling thread alone, with a thread count given on that many:
// FastPaths), and returns when every call has returned. The calls may come in any order and at
// once: each must keep to what is its own (a run's result). A failure of a call on another thread
// is thrown here, once every thread has ended.
template <class Work>
void onThreads(size_t count, Work&& work) {
  unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
  if (!fastPaths().wiringThreads) cores = 1;
  if (fastPaths().wiringThreads && fastPaths().wiringThreadCount != 0) {
    cores = fastPaths().wiringThreadCount;
  }
  const size_t threads = std::min<size_t>(cores, count);
  if (threads <= 1) {
    for (size_t r = 0; r < count; ++r) work(r);
    return;
  }
  std::atomic<size_t> next{0};
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  auto take = [&] {
    for (size_t r; (r = next.fetch_add(1)) < count;) work(r);
  };
  auto helper = [&] {
    try {
      take();
    } catch (...) {
      // Met by the calling thread as its own.
      if (!failed.exchange(true)) failure = std::current_exception();
      next.store(count);
    }
  };
  std::vector<std::thread> helpers;
  for (size_t k = 1; k < threads; ++k) {
    try {
      helpers.emplace_back(helper);
    } catch (const std::system_error&) {
      break;  // the others take its share
    }
  }
  try {
    take();
  } catch (...) {
    next.store(count);
    for (std::thread& thread : helpers) thread.join();
    throw;
  }
  for (std::thread& thread : helpers) thread.join();
  if (failure != nullptr) std::rethrow_exception(failure);
}

#endif  // ORVEX_WRITER_RUNS_H_
