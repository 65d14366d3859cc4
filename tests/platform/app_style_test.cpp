// The application's style: it draws as the desktop's style does, but a menu bar's extension button
// reads its icon only when it is drawn, so that making the main window loads no image plugin.
#include "platform/app_setup.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QProxyStyle>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

bool ImagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

TEST(ApplicationStyle, AMenuBarLoadsNoImagePluginAndItsExtensionButtonDrawsTheStylesIcon) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    SetUpApplication(*app);
    const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    if (ImagePluginLoaded()) GTEST_SKIP() << "an image plugin was loaded before the menu bar was made";

    QMenuBar bar;
    bar.addMenu(QStringLiteral("プレイモード"));
    EXPECT_FALSE(ImagePluginLoaded()) << "making the menu bar read an image";

    auto* extension = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(extension, nullptr);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        SCOPED_TRACE(int(which));
        const QIcon own = which == QStyle::SP_ToolBarHorizontalExtensionButton
                              ? extension->icon()
                              : QApplication::style()->standardIcon(which, nullptr, &bar);
        const QIcon base = style->baseStyle()->standardIcon(which, nullptr, &bar);
        ASSERT_FALSE(base.isNull());
        EXPECT_FALSE(own.isNull());
        for (const int side : {8, 16, 24}) {
            SCOPED_TRACE(side);
            EXPECT_EQ(own.actualSize(QSize(side, side)), base.actualSize(QSize(side, side)));
            EXPECT_EQ(own.pixmap(side).toImage(), base.pixmap(side).toImage());
        }
    }
}

} // namespace
