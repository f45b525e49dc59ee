#pragma once

#include <QString>

// Attribute, role and subrole names of the accessibility vocabulary the controllers use.
namespace tovik::platform::AXNames {

inline const QString role = QStringLiteral("AXRole");
inline const QString subrole = QStringLiteral("AXSubrole");
inline const QString roleDescription = QStringLiteral("AXRoleDescription");
inline const QString editable = QStringLiteral("AXEditable");
inline const QString value = QStringLiteral("AXValue");
inline const QString selectedTextRange = QStringLiteral("AXSelectedTextRange");
inline const QString selectedText = QStringLiteral("AXSelectedText");
inline const QString numberOfCharacters = QStringLiteral("AXNumberOfCharacters");
inline const QString stringForRange = QStringLiteral("AXStringForRange");
inline const QString parent = QStringLiteral("AXParent");
inline const QString children = QStringLiteral("AXChildren");
inline const QString visibleChildren = QStringLiteral("AXVisibleChildren");
inline const QString title = QStringLiteral("AXTitle");
inline const QString description = QStringLiteral("AXDescription");
inline const QString help = QStringLiteral("AXHelp");
inline const QString placeholderValue = QStringLiteral("AXPlaceholderValue");
inline const QString position = QStringLiteral("AXPosition");
inline const QString size = QStringLiteral("AXSize");
inline const QString url = QStringLiteral("AXURL");
inline const QString document = QStringLiteral("AXDocument");
inline const QString focusedUIElement = QStringLiteral("AXFocusedUIElement");
inline const QString focusedWindow = QStringLiteral("AXFocusedWindow");
inline const QString mainWindow = QStringLiteral("AXMainWindow");
inline const QString manualAccessibility = QStringLiteral("AXManualAccessibility");
inline const QString enhancedUserInterface = QStringLiteral("AXEnhancedUserInterface");

inline const QString secureTextField = QStringLiteral("AXSecureTextField");

inline const QString textField = QStringLiteral("AXTextField");
inline const QString textArea = QStringLiteral("AXTextArea");
inline const QString comboBox = QStringLiteral("AXComboBox");
inline const QString searchField = QStringLiteral("AXSearchField");
inline const QString staticText = QStringLiteral("AXStaticText");
inline const QString heading = QStringLiteral("AXHeading");
inline const QString link = QStringLiteral("AXLink");
inline const QString cell = QStringLiteral("AXCell");
inline const QString slider = QStringLiteral("AXSlider");
inline const QString webArea = QStringLiteral("AXWebArea");
inline const QString window = QStringLiteral("AXWindow");
inline const QString application = QStringLiteral("AXApplication");
inline const QString group = QStringLiteral("AXGroup");

} // namespace tovik::platform::AXNames
