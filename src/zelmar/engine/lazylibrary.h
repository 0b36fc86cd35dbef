#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

namespace Dravik::Zelmar {

// One function of a lazily opened library and where its address goes.
struct LazySymbol
{
    const char *name;
    std::function<void(void *)> store;
};

template <typename Function> LazySymbol lazySymbol(Function &pointer, const char *name)
{
    return { name, [&pointer](void *address) { pointer = reinterpret_cast<Function>(address); } };
}

// The symbol for a member named like the library's function. The name is
// taken after macro expansion, so that where a header renames a function
// (large-file variants) the renamed one is resolved, as a link would.
#define DRAVIK_LAZY_SYMBOL(library, function)                                                                \
    ::Dravik::Zelmar::lazySymbol((library).function, DRAVIK_LAZY_NAME(function))
#define DRAVIK_LAZY_NAME(function) DRAVIK_LAZY_NAME_TEXT(function)
#define DRAVIK_LAZY_NAME_TEXT(function) #function

// Opens a shared library on the first use of the feature that needs it rather
// than at program start, so that the library and everything it pulls in cost
// nothing until then, and resolves the given functions. The library's own
// header still declares the function types. False, with why set, when the
// library or one of the functions is missing. The library stays loaded.
bool openLazyLibrary(const char *fileName, std::initializer_list<LazySymbol> symbols, QString *why);

// The same for one of the program's own modules ("dravik_network"): looked for
// beside the program, in the installed module folder and in the build tree.
bool openModule(const QString &name, std::initializer_list<LazySymbol> symbols, QString *why);

} // namespace Dravik::Zelmar
