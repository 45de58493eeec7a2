#pragma once
// Every process-wide pointer of the interface library, in one place: the UI
// system, made by the system factory; null before and after.
class UISystem;

extern UISystem* gUISystem;
