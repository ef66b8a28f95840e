#include "app/PlumoApplication.h"

int main(int argc, char *argv[])
{
    PlumoApplication app(argc, argv);
    return app.exec();
}
