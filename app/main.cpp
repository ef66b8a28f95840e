#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Plumo v6.09.06");
    window.resize(800, 700);
    window.show();
    return app.exec();
}
