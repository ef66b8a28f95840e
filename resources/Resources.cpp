/*
 * Registers the compiled-in images once, when init() is first called.
 */
#include "resources/Resources.h"

#include <QtGlobal>

// Stays outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void registerImages()
{
    Q_INIT_RESOURCE(plumo);
}

namespace PlumoResources {
void init()
{
    static const bool done = (registerImages(), true);
    Q_UNUSED(done);
}
} // namespace PlumoResources
