// An icon number in; the painted icon of our own design out.
#pragma once

#include <QIcon>

// The icons of the window and its buttons (IDI_* numbers); an empty icon for any other number.
QIcon LoadAppIcon(int iconId);
