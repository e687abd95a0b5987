#include "support/CoreFixture.h"

#include <QGuiApplication>

// The renderer needs a GUI application for its font and images; one lives for the whole test
// binary (offscreen platform).
static void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "varnock-tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

CoreSession::CoreSession()
    : objects(std::make_unique<AppObjects>())
{
    ensureGuiApplication();
    objects->windowServices.setScript(&script);
    startUpView(Renderer::ViewHeight - 2);
    startUpChart();
}

CoreSession::~CoreSession() = default;
