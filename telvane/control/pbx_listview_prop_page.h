#pragma once

#include <QWidget>

namespace telvane {

// The control's property page: the page dialog of the module's resources,
// with its caption. It edits no properties.
class CPBXlistviewPropPage : public QWidget {
    Q_OBJECT

public:
    explicit CPBXlistviewPropPage(QWidget* parent = nullptr);
};

}  // namespace telvane
