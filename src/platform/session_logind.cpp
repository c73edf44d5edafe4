// The login manager's Lock and Unlock signals for this program's session, read over the system bus on a
// thread of its own and handed on as WtsSessionLock and WtsSessionUnlock. Without a system bus no thread is
// started; without a session of the login manager, or when the bus refuses, the thread ends and nothing is
// delivered.
#include <systemd/sd-bus.h>
#include <systemd/sd-login.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/session.h"
#include "platform/session_delivery.h"

namespace platform {
namespace {

constexpr const char* LoginService = "org.freedesktop.login1";
constexpr const char* LoginPath = "/org/freedesktop/login1";
constexpr const char* ManagerInterface = "org.freedesktop.login1.Manager";
constexpr const char* SessionInterface = "org.freedesktop.login1.Session";
// How long one wait for the bus lasts, so that a stop request is seen soon (µs).
constexpr uint64_t BusWaitMicroseconds = 200000;
// Where the system bus listens unless DBUS_SYSTEM_BUS_ADDRESS names another address.
constexpr const char* SystemBusSocket = "/run/dbus/system_bus_socket";

struct Listener {
  std::mutex mutex;
  std::thread thread;
  std::atomic<bool> stopRequested{false};
};

Listener& TheListener() {
  static Listener* listener = new Listener;  // never destroyed: the thread may outlive static destruction
  return *listener;
}

int OnSignal(sd_bus_message*, void* userdata, sd_bus_error*) {
  DeliverSessionEvent(static_cast<int>(reinterpret_cast<intptr_t>(userdata)));
  return 0;
}

// The session's object path, found from the session's id.
bool SessionPath(sd_bus* bus, std::string& path) {
  char* session = nullptr;
  std::string id;
  if (sd_pid_get_session(0, &session) >= 0 && session != nullptr) {
    id = session;
    std::free(session);
  } else if (const char* fromEnvironment = std::getenv("XDG_SESSION_ID"); fromEnvironment != nullptr) {
    id = fromEnvironment;
  }
  if (id.empty()) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const char* object = nullptr;
  bool found = sd_bus_call_method(bus, LoginService, LoginPath, ManagerInterface, "GetSession", &error, &reply, "s",
                                  id.c_str()) >= 0 &&
               sd_bus_message_read(reply, "o", &object) >= 0 && object != nullptr;
  if (found) path = object;
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return found;
}

void Listen(Listener& listener) {
  sd_bus* bus = nullptr;
  if (sd_bus_open_system(&bus) < 0) return;
  std::string path;
  if (SessionPath(bus, path) &&
      sd_bus_match_signal(bus, nullptr, LoginService, path.c_str(), SessionInterface, "Lock", OnSignal,
                          reinterpret_cast<void*>(intptr_t{WtsSessionLock})) >= 0 &&
      sd_bus_match_signal(bus, nullptr, LoginService, path.c_str(), SessionInterface, "Unlock", OnSignal,
                          reinterpret_cast<void*>(intptr_t{WtsSessionUnlock})) >= 0) {
    while (!listener.stopRequested) {
      const int processed = sd_bus_process(bus, nullptr);
      if (processed < 0) break;
      if (processed > 0) continue;
      if (sd_bus_wait(bus, BusWaitMicroseconds) < 0) break;
    }
  }
  sd_bus_flush_close_unref(bus);
}

// False when there is certainly no system bus to connect to (a container, a build machine): then no thread
// is started for it. Setting up a bus connection costs more than the rest of the listener's start.
bool SystemBusMayExist() {
  if (std::getenv("DBUS_SYSTEM_BUS_ADDRESS") != nullptr) return true;
  struct stat status;
  return stat(SystemBusSocket, &status) == 0;
}

}  // namespace

void StartSessionSignals() {
  Listener& listener = TheListener();
  std::lock_guard guard(listener.mutex);
  if (listener.thread.joinable() || !SystemBusMayExist()) return;
  listener.stopRequested = false;
  listener.thread = std::thread([&listener] { Listen(listener); });
}

void StopSessionSignals() {
  Listener& listener = TheListener();
  std::lock_guard guard(listener.mutex);
  if (!listener.thread.joinable()) return;
  listener.stopRequested = true;
  listener.thread.join();
}

}  // namespace platform
