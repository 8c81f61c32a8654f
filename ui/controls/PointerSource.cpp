// Telling a screen reader's clicks from the player's by the X input device they came from.
#include "PointerSource.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputDevice>
#include <QMouseEvent>
#include <QPointingDevice>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

// XInput 2's events and the request that names a device, as the X protocol lays them out:
// xcb adds a full sequence number of four bytes after the first 32 of an event.
constexpr std::uint16_t kButtonPress = 4;
constexpr std::uint16_t kButtonRelease = 5;
constexpr std::size_t kEventTime = 12;
constexpr std::size_t kEventSource = 56;
constexpr std::uint8_t kQueryDevice = 48;
constexpr std::size_t kRepliedDevices = 8;
constexpr std::size_t kFirstDevice = 32;
constexpr std::size_t kNameLength = 8;
constexpr std::size_t kName = 12;

xcb_extension_t inputExtension = {"XInputExtension", 0};

template <class T> T readAt(const void* data, std::size_t at) {
    T value;
    std::memcpy(&value, static_cast<const char*>(data) + at, sizeof value);
    return value;
}

class SourceWatch : public QAbstractNativeEventFilter {
public:
    SourceWatch(xcb_connection_t* connection, std::uint8_t opcode)
        : connection_(connection), opcode_(opcode) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_ge_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC || event->extension != opcode_ ||
            (event->event_type != kButtonPress && event->event_type != kButtonRelease) ||
            sizeof(xcb_ge_generic_event_t) + event->length * 4u < kEventSource + 2)
            return false;
        lastTime = readAt<std::uint32_t>(event, kEventTime);
        lastSynthetic = synthetic(readAt<std::uint16_t>(event, kEventSource));
        seen = true;
        return false;
    }

    bool seen = false;
    std::uint32_t lastTime = 0;
    bool lastSynthetic = false;

private:
    // XTest's devices are named for their master: "Virtual core XTEST pointer".
    bool synthetic(std::uint16_t device) {
        if (const auto known = synthetic_.find(device); known != synthetic_.end())
            return known->second;
        struct {
            std::uint8_t major = 0, minor = 0;
            std::uint16_t length = 0;
            std::uint16_t device = 0, pad = 0;
        } request;
        request.device = device;
        iovec parts[4] = {};
        parts[2].iov_base = &request;
        parts[2].iov_len = sizeof request;
        const xcb_protocol_request_t shape = {1, &inputExtension, kQueryDevice, 0};
        const unsigned int sequence =
            xcb_send_request(connection_, XCB_REQUEST_CHECKED, parts + 2, &shape);
        xcb_generic_error_t* error = nullptr;
        const std::unique_ptr<void, decltype(&std::free)> reply(
            xcb_wait_for_reply(connection_, sequence, &error), &std::free);
        std::free(error);
        bool xtest = false;
        if (reply && readAt<std::uint16_t>(reply.get(), kRepliedDevices) > 0) {
            const auto* bytes = static_cast<const char*>(reply.get());
            const std::size_t length =
                readAt<std::uint16_t>(reply.get(), kFirstDevice + kNameLength);
            const std::size_t size = 32 + readAt<std::uint32_t>(reply.get(), 4) * 4u;
            if (kFirstDevice + kName + length <= size)
                xtest =
                    QByteArray(bytes + kFirstDevice + kName, qsizetype(length)).contains("XTEST");
        }
        synthetic_[device] = xtest;
        return xtest;
    }

    xcb_connection_t* connection_;
    std::uint8_t opcode_;
    std::map<std::uint16_t, bool> synthetic_;
};

SourceWatch* watch = nullptr;

} // namespace

void WatchPointerSources() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || watch)
        return;
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &inputExtension);
    if (!input || !input->present)
        return;
    watch = new SourceWatch(connection, input->major_opcode);
    QCoreApplication::instance()->installNativeEventFilter(watch);
}

bool ClickMayBeReaders(const QMouseEvent* release) {
    const QPointingDevice* device = release->pointingDevice();
    if (device && device->name().contains(QLatin1String("XTEST"), Qt::CaseInsensitive))
        return true;
    return watch && watch->seen && watch->lastTime == release->timestamp() && watch->lastSynthetic;
}
