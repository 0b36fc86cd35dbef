/*
 * Opens shared libraries with dlopen when a feature first needs them and resolves named functions
 * with dlsym, handing each address to its LazySymbol store. openModule first finds the program's
 * own module file in a fixed list of folders.
 */
#include "engine/lazylibrary.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace Dravik::Zelmar {

namespace {

// Resolves symbols in order and stops at the first missing one; the symbols before it have already
// been stored.
bool resolveAll(void *handle, const QString &library, std::initializer_list<LazySymbol> symbols, QString *why)
{
    for (const LazySymbol &symbol : symbols) {
        void *address = ::dlsym(handle, symbol.name);
        if (!address) {
            if (why)
                *why = QStringLiteral("%1 lacks the function %2").arg(library, QLatin1String(symbol.name));
            return false;
        }
        symbol.store(address);
    }
    return true;
}

} // namespace

bool openLazyLibrary(const char *fileName, std::initializer_list<LazySymbol> symbols, QString *why)
{
    // Local binding: the library's names do not mix with those of later ones.
    void *handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (why)
            *why = QStringLiteral("%1 could not be loaded: %2")
                       .arg(QLatin1String(fileName), QString::fromLocal8Bit(::dlerror()));
        return false;
    }
    return resolveAll(handle, QLatin1String(fileName), symbols, why);
}

bool openModule(const QString &name, std::initializer_list<LazySymbol> symbols, QString *why)
{
    const QString file = QStringLiteral("lib%1.so").arg(name);
    // The program's folder without needing an application object.
    const QString appDir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
    QStringList candidates {
        appDir + QLatin1Char('/') + file,
        appDir + QStringLiteral("/../lib/dravik/") + file,
    };
#ifdef DRAVIK_MODULE_DIR
    // DRAVIK_MODULE_DIR is a string literal joined with "/" at compile time.
    candidates << QStringLiteral(DRAVIK_MODULE_DIR "/") + file;
#endif
    // The first candidate that exists is the one loaded. If it fails to load or lacks a function,
    // later candidates are not tried.
    for (const QString &candidate : candidates) {
        if (!QFileInfo::exists(candidate))
            continue;
        // RTLD_NOW resolves all the library's undefined symbols at load time, so a missing
        // dependency fails here with dlerror's text rather than on a later call.
        void *handle = ::dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            if (why)
                *why = QStringLiteral("the module %1 could not be loaded: %2")
                           .arg(file, QString::fromLocal8Bit(::dlerror()));
            return false;
        }
        return resolveAll(handle, file, symbols, why);
    }
    if (why)
        *why = QStringLiteral("the module %1 is not installed").arg(file);
    return false;
}

} // namespace Dravik::Zelmar
