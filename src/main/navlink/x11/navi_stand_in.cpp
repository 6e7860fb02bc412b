// A window standing for an outside navigation program in the window tests: titled by its first
// argument, it ends when its window is closed.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString titel = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Navigator");
  QLabel fenster(titel);
  fenster.setWindowTitle(titel);
  fenster.setAlignment(Qt::AlignCenter);
  fenster.setStyleSheet(QStringLiteral("background: #2d5f8b; color: white; font-size: 24px;"));
  fenster.resize(320, 240);
  fenster.show();
  return application.exec();
}
