// The toolkit's floor: a Qt Widgets window like the game's, with one text and one entry field.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(360, 256);
    // The same texts and places as the game's first screen, in whatever fonts the system picks.
    QLabel label(QStringLiteral("Schwierigkeitsgrad (2 bis 25):"), &window);
    label.move(140, 173);
    QLineEdit edit(QStringLiteral("4"), &window);
    edit.setGeometry(305, 170, 17, 22);
    window.show();
    return app.exec();
}
