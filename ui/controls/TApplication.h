// The application object: the title, the main window, the event loop and the error box.
#pragma once

#include "TNotifyEvent.h"

#include <QApplication>

#include <functional>
#include <memory>

class QMessageBox;

class TApplication : public QApplication {
public:
    // Shows an error: caption and message as the box would carry them.
    using ErrorBox = std::function<void(const QString& caption, const QString& message)>;

    // Call before the application object exists: a program that cannot reach a display then
    // says so in one line that begins with program's name and exits with 1, where Qt would
    // print a screenful and abort. program must outlive the start.
    static void guardStartup(const char* program);

    // Call after guardStartup and before anything reads the environment. Where the environment
    // makes a start impossible (a display's screen number that names none, a scale factor the
    // window cannot be drawn at, a font configuration that is no file, too few files or too
    // little memory allowed) the program says which in one line and exits with 1; a
    // WAYLAND_SOCKET that is no socket is dropped, so that X11 is used as for any Wayland
    // display out of reach.
    static void refuseUnusableEnvironment();

    // Call before the application object exists. Where no session bus is given (ssh -X, a bare
    // window manager), the first program to ask for one (Qt's accessibility does) would have
    // dbus-launch start one, which outlives the program and writes its address under ~/.dbus.
    // The program starts nothing that stays and writes no file, so it names a bus that is not
    // there instead. Accessibility then still reaches the bus the desktop advertises on the X
    // root window, as it does through a session bus. A session or accessibility bus that does
    // not answer within a second is taken for none.
    static void guardSessionBus();

    TApplication(int& argc, char** argv);
    ~TApplication() override;

    const QString& title() const { return title_; }
    void setTitle(const QString& title);

    // Creates the main window and stores it in reference once its constructor has returned; a
    // window whose constructor runs handlers must have made itself known by then.
    template <class Form> void createForm(Form*& reference) {
        reference = new Form();
        mainForm_.reset(reference);
    }

    // Shows the main window and runs the event loop until it closes; the program's exit code.
    int run();

    // Runs an event handler. An error it raises is reported here, before it could unwind
    // through Qt's own event delivery, which is not written to be unwound through.
    static void fire(const TNotifyEvent& handler, QObject* sender);

    // The last resort for errors raised anywhere else during event delivery.
    bool notify(QObject* receiver, QEvent* event) override;

    // Reports an error raised in a handler, with the full stop rule applied to its message.
    void showException(const QString& message);

    // The message as the box prints it: a full stop is added after any last character that
    // comes after "." in character order.
    static QString boxText(const QString& message);

    // Replaces the modal box, so tests can see what it would show without blocking.
    static void setErrorBox(ErrorBox box);

    // Makes the fonts that draw a text known before it is laid out; true when it brought in fonts
    // and text laid out before must be laid out again.
    using TextCoverer = std::function<bool(const QString& text)>;
    // The program's own coverer, which the entry field and the error box call with each text
    // before they show it.
    static void setTextCoverer(TextCoverer coverer);
    // Calls the coverer with text; without one the fonts stay as they are and this is false.
    static bool coverText(const QString& text);

    // The box an error is shown in: the caption, an error icon, the message and one plain OK
    // button, centred on window when there is one.
    static std::unique_ptr<QMessageBox> makeErrorBox(const QString& caption, const QString& message,
                                                     QWidget* window);

    // Qt's own texts (the entry field's menu, the box's button) in German, as the game is.
    // Safe to call again.
    static void useGermanToolkitTexts();

    // The main window, once createForm has made it.
    QWidget* mainForm() const { return mainForm_.get(); }

private:
    QString title_;
    std::unique_ptr<QWidget> mainForm_;
};

extern TApplication* Application;
