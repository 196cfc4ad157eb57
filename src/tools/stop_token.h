#pragma once

// A token that asks a long search to end early, and the source that hands
// tokens out. They are the standard library's where it has them; a library
// without them (the WebAssembly build's) gets a pair of the same shape: a
// flag shared by the source and its tokens.

#include <version>

#if defined(__cpp_lib_jthread)
#include <stop_token>
#else
#include <atomic>
#include <memory>
#endif

namespace hiltmark {

#if defined(__cpp_lib_jthread)

using StopToken = std::stop_token;
using StopSource = std::stop_source;

#else

class StopToken {
public:
    StopToken() = default;
    bool stop_requested() const noexcept { return m_flag && m_flag->load(); }
    bool stop_possible() const noexcept { return m_flag != nullptr; }

private:
    friend class StopSource;
    explicit StopToken(std::shared_ptr<std::atomic<bool>> flag) : m_flag(std::move(flag)) {}
    std::shared_ptr<std::atomic<bool>> m_flag;
};

class StopSource {
public:
    StopToken get_token() const noexcept { return StopToken(m_flag); }
    bool request_stop() noexcept { return !m_flag->exchange(true); }
    bool stop_requested() const noexcept { return m_flag->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag = std::make_shared<std::atomic<bool>>(false);
};

#endif

} // namespace hiltmark
