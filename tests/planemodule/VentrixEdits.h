#pragma once
// A change of the plane module's display or run settings, made as a settings dialog makes it:
// the module's copy taken, edited and given back.

#include "planemodule/QVentrix.h"

template <class Edit>
void changeDisplay(QVentrix &module, Edit edit)
{
    VentrixDisplay display = module.display();
    edit(display);
    module.SetDisplay(display);
}

template <class Edit>
void changeRunSettings(QVentrix &module, Edit edit)
{
    VentrixRunSettings settings = module.runSettings();
    edit(settings);
    module.SetRunSettings(settings);
}
