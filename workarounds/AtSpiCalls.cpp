// The methods and properties of the AT-SPI interfaces as the bus carries them; AtSpiCalls.h says
// what they are for.
#include "AtSpiCalls.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace qtworkarounds {

namespace {

struct Method {
    std::string_view interface;
    std::string_view member;
    const char* arguments;
};

struct Property {
    std::string_view interface;
    std::string_view name;
    AtSpiProperty access;
};

constexpr std::string_view kAccessible = "org.a11y.atspi.Accessible";
constexpr std::string_view kAction = "org.a11y.atspi.Action";
constexpr std::string_view kApplication = "org.a11y.atspi.Application";
constexpr std::string_view kComponent = "org.a11y.atspi.Component";
constexpr std::string_view kEditableText = "org.a11y.atspi.EditableText";
constexpr std::string_view kSelection = "org.a11y.atspi.Selection";
constexpr std::string_view kTable = "org.a11y.atspi.Table";
constexpr std::string_view kTableCell = "org.a11y.atspi.TableCell";
constexpr std::string_view kText = "org.a11y.atspi.Text";
constexpr std::string_view kValue = "org.a11y.atspi.Value";
constexpr std::string_view kProperties = "org.freedesktop.DBus.Properties";
constexpr std::string_view kIntrospectable = "org.freedesktop.DBus.Introspectable";

// As at-spi2-core's own interface files have them (2.46 to 2.58).
constexpr Method kMethods[] = {
    {kIntrospectable, "Introspect", ""},
    {kProperties, "Get", "ss"},
    {kProperties, "GetAll", "s"},
    {kProperties, "Set", "ssv"},
    {kAccessible, "GetChildAtIndex", "i"},
    {kAccessible, "GetChildren", ""},
    {kAccessible, "GetIndexInParent", ""},
    {kAccessible, "GetRelationSet", ""},
    {kAccessible, "GetRole", ""},
    {kAccessible, "GetRoleName", ""},
    {kAccessible, "GetLocalizedRoleName", ""},
    {kAccessible, "GetState", ""},
    {kAccessible, "GetAttributes", ""},
    {kAccessible, "GetApplication", ""},
    {kAccessible, "GetInterfaces", ""},
    {kApplication, "GetLocale", "u"},
    {kApplication, "GetApplicationBusAddress", ""},
    {kApplication, "RegisterEventListener", "s"},
    {kApplication, "DeregisterEventListener", "s"},
    {kComponent, "Contains", "iiu"},
    {kComponent, "GetAccessibleAtPoint", "iiu"},
    {kComponent, "GetExtents", "u"},
    {kComponent, "GetPosition", "u"},
    {kComponent, "GetSize", ""},
    {kComponent, "GetLayer", ""},
    {kComponent, "GetMDIZOrder", ""},
    {kComponent, "GrabFocus", ""},
    {kComponent, "GetAlpha", ""},
    {kComponent, "SetExtents", "iiiiu"},
    {kComponent, "SetPosition", "iiu"},
    {kComponent, "SetSize", "ii"},
    {kComponent, "ScrollTo", "u"},
    {kComponent, "ScrollToPoint", "uii"},
    {kAction, "GetDescription", "i"},
    {kAction, "GetName", "i"},
    {kAction, "GetLocalizedName", "i"},
    {kAction, "GetKeyBinding", "i"},
    {kAction, "GetActions", ""},
    {kAction, "DoAction", "i"},
    {kSelection, "GetSelectedChild", "i"},
    {kSelection, "SelectChild", "i"},
    {kSelection, "DeselectSelectedChild", "i"},
    {kSelection, "IsChildSelected", "i"},
    {kSelection, "SelectAll", ""},
    {kSelection, "ClearSelection", ""},
    {kSelection, "DeselectChild", "i"},
    {kText, "GetStringAtOffset", "iu"},
    {kText, "GetText", "ii"},
    {kText, "SetCaretOffset", "i"},
    {kText, "GetTextBeforeOffset", "iu"},
    {kText, "GetTextAtOffset", "iu"},
    {kText, "GetTextAfterOffset", "iu"},
    {kText, "GetCharacterAtOffset", "i"},
    {kText, "GetAttributeValue", "is"},
    {kText, "GetAttributes", "i"},
    {kText, "GetDefaultAttributes", ""},
    {kText, "GetCharacterExtents", "iu"},
    {kText, "GetOffsetAtPoint", "iiu"},
    {kText, "GetNSelections", ""},
    {kText, "GetSelection", "i"},
    {kText, "AddSelection", "ii"},
    {kText, "RemoveSelection", "i"},
    {kText, "SetSelection", "iii"},
    {kText, "GetRangeExtents", "iiu"},
    {kText, "GetBoundedRanges", "iiiiuuu"},
    {kText, "GetAttributeRun", "ib"},
    {kText, "GetDefaultAttributeSet", ""},
    {kText, "ScrollSubstringTo", "iiu"},
    {kText, "ScrollSubstringToPoint", "iiuii"},
    {kEditableText, "SetTextContents", "s"},
    {kEditableText, "InsertText", "isi"},
    {kEditableText, "CopyText", "ii"},
    {kEditableText, "CutText", "ii"},
    {kEditableText, "DeleteText", "ii"},
    {kEditableText, "PasteText", "i"},
    {kTable, "GetAccessibleAt", "ii"},
    {kTable, "GetIndexAt", "ii"},
    {kTable, "GetRowAtIndex", "i"},
    {kTable, "GetColumnAtIndex", "i"},
    {kTable, "GetRowDescription", "i"},
    {kTable, "GetColumnDescription", "i"},
    {kTable, "GetRowExtentAt", "ii"},
    {kTable, "GetColumnExtentAt", "ii"},
    {kTable, "GetRowHeader", "i"},
    {kTable, "GetColumnHeader", "i"},
    {kTable, "GetSelectedRows", ""},
    {kTable, "GetSelectedColumns", ""},
    {kTable, "IsRowSelected", "i"},
    {kTable, "IsColumnSelected", "i"},
    {kTable, "IsSelected", "ii"},
    {kTable, "AddRowSelection", "i"},
    {kTable, "AddColumnSelection", "i"},
    {kTable, "RemoveRowSelection", "i"},
    {kTable, "RemoveColumnSelection", "i"},
    {kTable, "GetRowColumnExtentsAtIndex", "i"},
    {kTableCell, "GetRowHeaderCells", ""},
    {kTableCell, "GetColumnHeaderCells", ""},
    {kTableCell, "GetRowColumnSpan", ""},
};

constexpr Property kPropertyTable[] = {
    {kAccessible, "Name", AtSpiProperty::ReadOnly},
    {kAccessible, "Description", AtSpiProperty::ReadOnly},
    {kAccessible, "Parent", AtSpiProperty::ReadOnly},
    {kAccessible, "ChildCount", AtSpiProperty::ReadOnly},
    {kAccessible, "Locale", AtSpiProperty::ReadOnly},
    {kAccessible, "AccessibleId", AtSpiProperty::ReadOnly},
    {kAccessible, "HelpText", AtSpiProperty::ReadOnly},
    {kApplication, "ToolkitName", AtSpiProperty::ReadOnly},
    {kApplication, "Version", AtSpiProperty::ReadOnly},
    {kApplication, "AtspiVersion", AtSpiProperty::ReadOnly},
    {kApplication, "Id", AtSpiProperty::Writable},
    {kAction, "NActions", AtSpiProperty::ReadOnly},
    {kSelection, "NSelectedChildren", AtSpiProperty::ReadOnly},
    {kText, "CharacterCount", AtSpiProperty::ReadOnly},
    {kText, "CaretOffset", AtSpiProperty::ReadOnly},
    {kValue, "MinimumValue", AtSpiProperty::ReadOnly},
    {kValue, "MaximumValue", AtSpiProperty::ReadOnly},
    {kValue, "MinimumIncrement", AtSpiProperty::ReadOnly},
    {kValue, "CurrentValue", AtSpiProperty::Writable},
    {kValue, "Text", AtSpiProperty::ReadOnly},
    {kTable, "NRows", AtSpiProperty::ReadOnly},
    {kTable, "NColumns", AtSpiProperty::ReadOnly},
    {kTable, "Caption", AtSpiProperty::ReadOnly},
    {kTable, "Summary", AtSpiProperty::ReadOnly},
    {kTable, "NSelectedRows", AtSpiProperty::ReadOnly},
    {kTable, "NSelectedColumns", AtSpiProperty::ReadOnly},
    {kTableCell, "ColumnSpan", AtSpiProperty::ReadOnly},
    {kTableCell, "Position", AtSpiProperty::ReadOnly},
    {kTableCell, "RowSpan", AtSpiProperty::ReadOnly},
    {kTableCell, "Table", AtSpiProperty::ReadOnly},
};

bool Is(std::string_view name, const QString& text) {
    return text == QLatin1String(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

const char* AtSpiArguments(const QString& interface, const QString& member) {
    const auto found = std::find_if(std::begin(kMethods), std::end(kMethods), [&](const Method& m) {
        return Is(m.interface, interface) && Is(m.member, member);
    });
    return found == std::end(kMethods) ? nullptr : found->arguments;
}

AtSpiProperty AtSpiPropertyOf(const QString& interface, const QString& name) {
    const auto found =
        std::find_if(std::begin(kPropertyTable), std::end(kPropertyTable), [&](const Property& p) {
            return Is(p.interface, interface) && Is(p.name, name);
        });
    return found == std::end(kPropertyTable) ? AtSpiProperty::None : found->access;
}

QStringList AtSpiProperties(const QString& interface) {
    QStringList names;
    for (const Property& p : kPropertyTable) {
        if (Is(p.interface, interface))
            names << QString::fromLatin1(p.name.data(), static_cast<qsizetype>(p.name.size()));
    }
    return names;
}

bool AtSpiInterfaceKnown(const QString& interface) {
    for (const std::string_view known :
         {kAccessible, kAction, kApplication, kComponent, kEditableText, kSelection, kTable,
          kTableCell, kText, kValue, kProperties, kIntrospectable}) {
        if (Is(known, interface))
            return true;
    }
    return false;
}

} // namespace qtworkarounds
