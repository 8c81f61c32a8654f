// What each call of the accessibility interfaces Qt's bridge serves takes, so that a call can be
// checked before the bridge reads its arguments.
#pragma once

#include <QString>
#include <QStringList>

namespace qtworkarounds {

// The D-Bus signature of what a method of the AT-SPI interfaces takes (of
// org.freedesktop.DBus.Properties and Introspectable too); null where the interface has no such
// method.
const char* AtSpiArguments(const QString& interface, const QString& member);

enum class AtSpiProperty { None, ReadOnly, Writable };
// Whether an AT-SPI interface has that property, and whether a reader may set it.
AtSpiProperty AtSpiPropertyOf(const QString& interface, const QString& name);

// The properties of an interface, in the order GetAll gives them; empty for an interface
// without any, or one that is none of AT-SPI's.
QStringList AtSpiProperties(const QString& interface);

// Whether the interface is one the bridge can be asked about.
bool AtSpiInterfaceKnown(const QString& interface);

} // namespace qtworkarounds
