#pragma once
// A change of what the plane module's views show, made as a settings dialog makes it: the
// module's display copied, edited and given back.

#include "planemodule/QVentrix.h"

template <class Edit>
void changeDisplay(QVentrix &module, Edit edit)
{
    VentrixDisplay display = module.display();
    edit(display);
    module.SetDisplay(display);
}
