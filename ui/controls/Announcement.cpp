// Telling a screen reader something that shows with no control of its own to read it from.
#include "Announcement.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

// The message a window announces last, heard as a notification that has just come into sight.
class Notice : public QObject {
public:
    explicit Notice(QWidget* window) : QObject(window) {}
    QString message;
};

class NoticeAccessible : public QAccessibleObject {
public:
    explicit NoticeAccessible(Notice* notice) : QAccessibleObject(notice) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        // Nothing of it is drawn: the window shows what it says.
        QAccessible::State hidden;
        hidden.invisible = true;
        return hidden;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? static_cast<Notice*>(object())->message : QString();
    }
};

#endif

void announceNow(QWidget* window, const QString& message) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(window, message);
    QAccessible::updateAccessibility(&announcement);
#else
    Notice* notice = nullptr;
    for (QObject* child : window->children()) {
        if (auto* found = dynamic_cast<Notice*>(child))
            notice = found;
    }
    QAccessibleInterface* face = nullptr;
    if (notice) {
        face = QAccessible::queryAccessibleInterface(notice);
    } else {
        notice = new Notice(window);
        face = new NoticeAccessible(notice);
        QAccessible::registerAccessibleInterface(face);
    }
    notice->message = message;
    QAccessibleEvent shown(face, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

} // namespace

void Announce(QWidget* window, const QString& message) {
    if (!window || !QAccessible::isActive())
        return;
    // After what the handler's changes tell readers of themselves, as a banner that comes into
    // sight does: the message is the last word.
    QMetaObject::invokeMethod(
        window, [window, message] { announceNow(window, message); }, Qt::QueuedConnection);
}
