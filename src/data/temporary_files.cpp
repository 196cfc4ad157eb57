#include "data/temporary_files.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include "data/file_path.h"
#include "data/windows_api.h"
#include <cstdlib>
#else
#include <pthread.h>
#include <unistd.h>
#endif

namespace hiltmark {

namespace {

// A split writes twenty outputs at once; a save one or two.
constexpr int slotCount = 64;
// Counts characters including the ending NUL, so a path of 4095 characters fits and one of 4096 is
// not entered.
constexpr std::size_t pathCapacity = 4096;

// Filling claims a slot while its path is being copied, so a handler that runs in between skips
// the half-written text.
enum SlotState : int { Free = 0, Filling = 1, Entered = 2 };

struct Slot {
    std::atomic<int> state{Free};
#if defined(_WIN32)
    // The system's own form of the name, as DeleteFileA would take UTF-8
    // for the local code page.
    wchar_t path[pathCapacity];
#else
    char path[pathCapacity];
#endif
};

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the table without locks");

std::array<Slot, slotCount> slots;

void removeEntered() {
    for (Slot& slot : slots) {
        if (slot.state.load() == Entered) {
#if defined(_WIN32)
            DeleteFileW(slot.path);
#else
            ::unlink(slot.path);
#endif
        }
    }
}

#if defined(_WIN32)
// Steps that hold interrupts back; the console's handler runs on a thread of
// its own and waits for them.
std::atomic<int> holding{0};

BOOL WINAPI onConsoleEvent(DWORD event) {
    // Closing the console window, logging off and shutting down end the
    // program a few seconds after the event whatever it does; Ctrl-C and
    // Ctrl-Break as a console's signals.
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT ||
        event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        while (holding.load() > 0) {
            Sleep(10);
        }
        removeEntered();
        ExitProcess(128 + SIGINT);
    }
    return FALSE;
}

extern "C" void onSignal(int signal) {
    removeEntered();
    _exit(128 + signal);
}
#else
// _exit skips exit handlers and static destructors, which must not run inside a signal handler.
// SIGINT, number 2, gives status 130.
extern "C" void onSignal(int signal) {
    removeEntered();
    ::_exit(128 + signal);
}
#endif

} // namespace

TemporaryFile::TemporaryFile(const std::string& path) {
#if defined(_WIN32)
    const std::wstring name = pathFromUtf8(path).wstring();
#else
    const std::string& name = path;
#endif
    if (name.size() >= pathCapacity) {
        return;
    }
    for (int i = 0; i < slotCount; ++i) {
        int expected = Free;
        if (slots[i].state.compare_exchange_strong(expected, Filling)) {
            std::memcpy(slots[i].path, name.c_str(), (name.size() + 1) * sizeof name[0]);
            // Must follow the copy: once the state reads Entered, a handler may use the path.
            slots[i].state.store(Entered);
            m_slot = i;
            return;
        }
    }
}

TemporaryFile::~TemporaryFile() {
    release();
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept : m_slot(other.m_slot) {
    // Leaves the slot with one owner, so the moved-from entry's destructor frees nothing.
    other.m_slot = -1;
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
    if (this != &other) {
        release();
        m_slot = other.m_slot;
        other.m_slot = -1;
    }
    return *this;
}

void TemporaryFile::release() {
    if (m_slot >= 0) {
        slots[m_slot].state.store(Free);
        m_slot = -1;
    }
}

#if defined(_WIN32)
DeferredInterrupts::DeferredInterrupts() {
    holding.fetch_add(1);
}

DeferredInterrupts::~DeferredInterrupts() {
    holding.fetch_sub(1);
}
#else
DeferredInterrupts::DeferredInterrupts() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&held, signal);
    }
    pthread_sigmask(SIG_BLOCK, &held, &m_previous);
}

DeferredInterrupts::~DeferredInterrupts() {
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}
#endif

void removeTemporaryFiles() {
    removeEntered();
}

void installInterruptCleanup() {
#if defined(_WIN32)
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
#else
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
#endif
}

} // namespace hiltmark
