// The private session bus of the screen reader tests, and the check that its accessibility bus
// answers.
#include "SessionBus.h"

#include "ChildProcess.h"

#include <dbus/dbus.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace zelp::test {

SessionBus::SessionBus() {
    char folder[] = "/tmp/zelp-atspi-XXXXXX";
    Announcement announcement;
    if (!mkdtemp(folder) || !announcement.open())
        return;
    runtime_ = folder;
    setenv("XDG_RUNTIME_DIR", folder, 1);
    const pid_t parent = getpid();
    const char* bus[] = {"dbus-daemon", "--session", "--nofork", "--print-address=3", nullptr};
    pid_ = StartChild(bus, [&] {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        announcement.becomeDescriptor3();
        SendOutputTo("/dev/null");
    });
    address_ = announcement.line();
    if (!address_.empty())
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

SessionBus::~SessionBus() {
    EndChild(pid_);
    if (!runtime_.empty())
        std::filesystem::remove_all(runtime_);
}

// aborts the process on an unreachable bus, so it is asked first with plain D-Bus.
std::string AccessibilityBusTrouble() {
    DBusError error;
    dbus_error_init(&error);
    std::string trouble;
    DBusConnection* session = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    DBusMessage* reply = nullptr;
    if (session) {
        DBusMessage* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                         "org.a11y.Bus", "GetAddress");
        reply = dbus_connection_send_with_reply_and_block(session, call, 10000, &error);
        dbus_message_unref(call);
    }
    const char* address = nullptr;
    if (reply &&
        dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID)) {
        if (DBusConnection* a11y = dbus_connection_open_private(address, &error)) {
            dbus_connection_close(a11y);
            dbus_connection_unref(a11y);
        }
    }
    if (dbus_error_is_set(&error))
        trouble = error.message;
    dbus_error_free(&error);
    if (reply)
        dbus_message_unref(reply);
    if (session) {
        dbus_connection_close(session);
        dbus_connection_unref(session);
    }
    return trouble;
}

} // namespace zelp::test
