// The application object: the window it runs, the German toolkit texts and the error box.
#include "TApplication.h"

#include "Exception.h"
#include "FontConfig.h"

#include <QAbstractButton>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTranslator>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>

TApplication* Application = nullptr;

namespace {

bool starting = false;
bool pluginMissing = false;
QtMessageHandler previousHandler = nullptr;

// The one line that says why no window could open: what is missing, or what could not be reached.
void reportNoWindow() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool wayland = platform.startsWith("wayland");
    if (pluginMissing && wayland) {
        std::fputs("zelp: Qt's Wayland support is missing (the Debian package qt6-wayland)\n",
                   stderr);
    } else if (pluginMissing) {
        std::fprintf(stderr, "zelp: Qt has no platform plugin \"%s\"\n", platform.constData());
    } else if (wayland) {
        std::fprintf(stderr, "zelp: cannot connect to the Wayland display \"%s\"\n",
                     qgetenv("WAYLAND_DISPLAY").constData());
    } else if (const QByteArray display = qgetenv("DISPLAY"); display.isEmpty()) {
        std::fputs("zelp: no display to open the window on (DISPLAY is not set)\n", stderr);
    } else {
        std::fprintf(stderr, "zelp: cannot connect to the display \"%s\"\n", display.constData());
    }
}

void startupHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!starting) {
        previousHandler(type, context, message);
        return;
    }
    if (type == QtFatalMsg) {
        reportNoWindow();
        std::fflush(stderr);
        // Exit, not abort: there is nothing to debug in a missing display, so no core dump.
        std::_Exit(EXIT_FAILURE);
    }
    // The platform's own account of the failure would only repeat the one line above. Qt's
    // Wayland client (6.4 and 6.8) reports its failed connection without a category.
    if (message.startsWith(QLatin1String("Failed to create wl_display")))
        return;
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) {
        if (message.startsWith(QLatin1String("Could not find the Qt platform plugin")))
            pluginMissing = true;
        return;
    }
    previousHandler(type, context, message);
}

// A message box that places itself over the middle of the game once it knows its own size,
// which it learns only as it is shown.
class CentredBox : public QMessageBox {
public:
    CentredBox(const QString& caption, const QString& message, QWidget* window)
        : QMessageBox(QMessageBox::Critical, caption, message, QMessageBox::Ok), window_(window) {
        // Not the box's parent: the game window's colours and font would carry over to it.
        if (window_) {
            winId();
            if (QWindow* game = window_->windowHandle())
                windowHandle()->setTransientParent(game);
        }
        // Some styles give dialog buttons icons; no desktop shows one on an OK button.
        for (QAbstractButton* button : buttons())
            button->setIcon(QIcon());
    }

protected:
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        // The box's frame, where the desktop gives it one, is centred on the game's.
        if (window_) {
            const QSize frame = frameGeometry().size();
            move(window_->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
        }
    }

private:
    QPointer<QWidget> window_;
};

TApplication::ErrorBox& errorBox() {
    static TApplication::ErrorBox box = [](const QString& caption, const QString& message) {
        QWidget* window = Application ? Application->MainForm() : nullptr;
        if (!window)
            window = QApplication::activeWindow();
        TApplication::MakeErrorBox(caption, message, window)->exec();
    };
    return box;
}

} // namespace

void TApplication::GuardStartup() {
    starting = true;
    previousHandler = qInstallMessageHandler(startupHandler);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Application = this;
    starting = false;
}

TApplication::~TApplication() {
    // The window and its controls go before the application object they depend on.
    mainForm_.reset();
    Application = nullptr;
}

void TApplication::setTitle(const QString& title) {
    title_ = title;
    setApplicationName(title);
    setApplicationDisplayName(title);
}

int TApplication::Run() {
    if (!mainForm_)
        return 0;
    mainForm_->setWindowTitle(title_);
    mainForm_->show();
    return exec();
}

namespace {

// Runs work; the message of any error it raises, or a null string.
template <class Work> QString messageOf(Work&& work) {
    try {
        work();
    } catch (const Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

void TApplication::Fire(const TNotifyEvent& handler, QObject* sender) {
    if (!handler)
        return;
    // As in a classic event loop, the error is reported and the program goes on with the state
    // the handler left behind.
    const QString message = messageOf([&] { handler(sender); });
    if (!message.isNull() && Application)
        Application->ShowException(message);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool result = true;
    const QString message = messageOf([&] { result = QApplication::notify(receiver, event); });
    if (!message.isNull())
        ShowException(message);
    return result;
}

void TApplication::ShowException(const QString& message) {
    errorBox()(title_, BoxText(message));
}

QString TApplication::BoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void TApplication::setErrorBox(ErrorBox box) {
    errorBox() = std::move(box);
}

std::unique_ptr<QMessageBox> TApplication::MakeErrorBox(const QString& caption,
                                                        const QString& message, QWidget* window) {
    art::CoverText(caption + message);
    return std::make_unique<CentredBox>(caption, message, window);
}

void TApplication::UseGermanToolkitTexts() {
    static bool installed = false;
    if (installed || QCoreApplication::instance() == nullptr)
        return;
    // One file at a known place: Qt's catalogue for the widgets, shipped by Debian's
    // qt6-translations-l10n. Without it the texts stay English.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_de"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = true;
    } else {
        delete translator;
    }
}
