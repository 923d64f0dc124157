#pragma once

#include <QIcon>

// The program icon: a waybill slip on a blue tile, drawn at the usual icon sizes.
QIcon ProgramIcon();
