#include "app/startupprefetch.h"

#include "app/splash.h"
#include "app/toolbarcontroller.h"
#include "controls/picturecache.h"
#include "engine/resourcestore.h"
#include "text/codepages.h"

#include <QThread>

#include <fontconfig/fontconfig.h>

namespace Dravik::Gui {

StartupPrefetch::StartupPrefetch()
{
    // Qt takes the first thread that uses its objects as the main thread, and
    // only that thread's objects pass the application's event filters. The
    // work below makes Qt objects, possibly before the application object is
    // made here: this thread claims the place first.
    QThread::currentThread();
    m_thread = std::thread([this] { run(); });
}

StartupPrefetch::~StartupPrefetch()
{
    finish();
}

void StartupPrefetch::finish()
{
    if (m_thread.joinable())
        m_thread.join();
}

QStringList StartupPrefetch::windowPictureIds()
{
    // In about the order the window asks for them: the settings picture and
    // the window icon, the flags, the window's indicators, the toolbar.
    QStringList ids { QStringLiteral("100"), QStringLiteral("208") };
    for (const Zelmar::LanguageRecord &language : Zelmar::ResourceStore::instance().languages()) {
        if (language.hidden != -1 && language.flagPictureId > 0)
            ids << QString::number(language.flagPictureId);
    }
    ids << QStringLiteral("239") << QStringLiteral("245") << QStringLiteral("214");
    for (const ToolbarController::Button &button : ToolbarController::buttons()) {
        if (button.picture >= 0)
            ids << QString::number(button.picture);
    }
    ids << QStringLiteral("209") << QStringLiteral("210") << QStringLiteral("215") << QStringLiteral("216")
        << QStringLiteral("221") << QStringLiteral("235");
    ids.removeDuplicates();
    return ids;
}

void StartupPrefetch::run()
{
    FcInit();
    // Text files without a byte-order mark (the language files among them)
    // are read in the system's code page.
    Text::converterForCodePage(0);

    Splash::backgroundPicture();
    const Zelmar::ResourceStore &store = Zelmar::ResourceStore::instance();
    PictureCache &cache = PictureCache::instance();
    for (const QString &id : windowPictureIds())
        cache.picture(id, [&] { return decodePng(store.picture(id)); });
}

} // namespace Dravik::Gui
