// The application object.
#include "TApplication.h"

#include "Exception.h"

#include <QMessageBox>

TApplication* Application = nullptr;

namespace {

TApplication::ErrorBox& errorBox() {
    static TApplication::ErrorBox box = [](const QString& caption, const QString& message) {
        QMessageBox dialog(QMessageBox::Critical, caption, message, QMessageBox::Ok);
        dialog.exec();
    };
    return box;
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Application = this;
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

bool TApplication::notify(QObject* receiver, QEvent* event) {
    // Errors raised by a handler end up here, as they would in a classic event loop: the loop
    // reports them and goes on with the state the handler left behind.
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    ShowException(message);
    return true;
}

void TApplication::ShowException(const QString& message) { errorBox()(title_, BoxText(message)); }

QString TApplication::BoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void TApplication::setErrorBox(ErrorBox box) { errorBox() = std::move(box); }
