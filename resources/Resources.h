#pragma once
// The images compiled into the program (splash, window icon, tool-bar icons).

namespace PlumoResources {
// Registers the built-in images; safe to call more than once.
void init();
}
