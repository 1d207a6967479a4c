/*
 * Builds a fixed-size page from the dialog template in the module's resources: one read-only text
 * label, placed by converting the template's font-relative units to pixels.
 */
#include "telvane/control/pbx_listview_prop_page.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>

#include "telvane/control/module_resources.h"

namespace telvane {

CPBXlistviewPropPage::CPBXlistviewPropPage(QWidget* parent) : QWidget(parent) {
    const resources::DialogTemplate& dialog = resources::PropPageDialog();
    QFont font(QString::fromUtf8(dialog.fontName), dialog.fontPointSize);
    setFont(font);
    setWindowTitle(QString::fromUtf8(resources::String(resources::kPropPageCaptionId)));

    // Dialog units to pixels, from the dialog font.
    const QFontMetrics metrics(font);
    const int baseX = std::max(1, metrics.averageCharWidth());
    const int baseY = std::max(1, metrics.height());
    // Horizontal units are quarters of the average character width, vertical ones eighths of the
    // font height. With baseX 6, a width of 50 becomes 50 * 6 / 4 = 75 pixels; multiplying before
    // dividing loses less to integer rounding.
    const auto toPixels = [&](int x, int y, int width, int height) {
        return QRect(x * baseX / 4, y * baseY / 8, width * baseX / 4, height * baseY / 8);
    };
    setFixedSize(toPixels(0, 0, dialog.width, dialog.height).size());

    auto* text = new QLabel(QString::fromUtf8(dialog.text.text), this);
    text->setObjectName(QStringLiteral("staticText"));
    text->setWordWrap(true);
    text->setAlignment(dialog.text.leftAligned ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignCenter);
    text->setGeometry(toPixels(dialog.text.x, dialog.text.y, dialog.text.width, dialog.text.height));
}

}  // namespace telvane
