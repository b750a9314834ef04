/*
 * Keeps one viewer per kind code in a function-local registry, where an empty viewer removes its
 * kind.
 */
#include "query/status/DeclarationViewers.h"

#include <QHash>

namespace vpt {
namespace {

QHash<QString, DeclarationViewer> &viewers()
{
    static QHash<QString, DeclarationViewer> registry;
    return registry;
}

} // namespace

void SetDeclarationViewer(const QString &sbzl, DeclarationViewer viewer)
{
    if (viewer)
        viewers().insert(sbzl, std::move(viewer));
    else
        viewers().remove(sbzl);
}

const DeclarationViewer *FindDeclarationViewer(const QString &sbzl)
{
    const auto it = viewers().constFind(sbzl);
    // The pointer points into the registry and holds only until the registry next changes.
    return it == viewers().cend() ? nullptr : &*it;
}

} // namespace vpt
