// The windows as assistive technology reads them through Qt's accessibility interface: every
// control of the editor and of the dialogs has a name, bars and option buttons their values, and
// what the editor tells by colour alone is said in words too.
#include "core/wave_player.h"
#include "editor/editor.h"
#include "editor/frm_cmd.h"
#include "engine/globals.h"
#include "files/file_list.h"
#include "files/frm_list.h"
#include "files/frm_tk.h"
#include "platform/form_parts.h"
#include "show/frm_set.h"
#include "tests/install/standard_folder_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QAccessibleInterface* Accessible(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}
std::string Str(const QString& s) {
    return s.toStdString();
}

// The scroll bars of a list belong to the list, which is read as one.
bool PartOfAList(QWidget* w, QWidget* window) {
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p)) return true;
    return false;
}

// Every control a user can reach in `window` is named, and read with its value or state.
void ExpectEveryControlNamed(QWidget* window) {
    int controls = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QAbstractItemView*>(w) || qobject_cast<QLineEdit*>(w);
        if (!control || !w->isVisibleTo(window) || PartOfAList(w, window)) continue;
        ++controls;
        QAccessibleInterface* a = Accessible(w);
        ASSERT_NE(a, nullptr) << w->metaObject()->className();
        SCOPED_TRACE(Str(a->text(QAccessible::Name)));
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
            << "unnamed " << w->metaObject()->className() << " at " << w->x() << "," << w->y();
        if (auto* bar = qobject_cast<QAbstractSlider*>(w)) {
            QAccessibleValueInterface* value = a->valueInterface();
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->currentValue().toInt(), bar->value());
            EXPECT_EQ(value->minimumValue().toInt(), bar->minimum());
            EXPECT_EQ(value->maximumValue().toInt(), bar->maximum());
        }
        if (auto* button = qobject_cast<QRadioButton*>(w)) {
            EXPECT_EQ(a->role(), QAccessible::RadioButton);
            EXPECT_EQ(bool(a->state().checked), button->isChecked());
            EXPECT_FALSE(a->text(QAccessible::Description).isEmpty()) << "which choice it belongs to";
        }
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            EXPECT_EQ(a->role(), QAccessible::List);
            for (int row = 0; row < list->count(); ++row) {
                QAccessibleInterface* item = a->child(row);
                ASSERT_NE(item, nullptr);
                // Read without the filling spaces of a name field.
                EXPECT_EQ(item->text(QAccessible::Name), list->item(row)->text().trimmed());
                EXPECT_EQ(bool(item->state().selected), list->item(row)->isSelected());
            }
        }
    }
    EXPECT_GT(controls, 0);
}

class Accessibility : public StandardFolderTest {
  protected:
    void TearDown() override {
        CloseEditor();
        CloseList();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StandardFolderTest::TearDown();
    }
};

// The label of a bar's row that stands at `x` in the same frame: what a sighted user reads there.
QString RowLabel(QScrollBar* bar, int x) {
    for (QLabel* label : bar->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->x() == x && label->y() == bar->y()) return label->text();
    return QString();
}

TEST_F(Accessibility, EveryEditorBarIsReadAsTheCaptionAndUnitOfItsRow) {
    ShowEditor();
    FrmCmd* editor = EditorWindow();
    for (int i = 0; i < BarCount; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* a = Accessible(editor->Hsc1[i]);
        ASSERT_NE(a, nullptr);
        const QString unit = RowLabel(editor->Hsc1[i], 80);
        const QString caption = RowLabel(editor->Hsc1[i], 8);
        ASSERT_FALSE(caption.isEmpty());
        const QString expected =
            unit.isEmpty() || unit == QLatin1String("-") ? caption : caption + ' ' + unit;
        EXPECT_EQ(a->text(QAccessible::Name), expected);
        EXPECT_EQ(a->role(), QAccessible::ScrollBar);
        EXPECT_FALSE(a->text(QAccessible::Description).isEmpty()) << "the frame it stands in";
        // The value follows the bar, as a screen reader hears it after each change.
        ASSERT_NE(a->valueInterface(), nullptr);
        a->valueInterface()->setCurrentValue(editor->Hsc1[i]->minimum());
        EXPECT_EQ(editor->Hsc1[i]->value(), editor->Hsc1[i]->minimum());
        EXPECT_EQ(a->valueInterface()->currentValue().toInt(), editor->Hsc1[i]->minimum());
    }
    struct Named {
        int bar;
        const char* name;
    };
    for (const Named& n : {Named{1, "高さ m"}, Named{5, "縦風↑ m/s"}, Named{10, "横"}, Named{11, "縦"},
                           Named{7, "横重力 m/s2"}, Named{27, "強制鎮火 ﾀｰﾝ"}, Named{26, "右回転 度"},
                           Named{18, "基本色"}, Named{9, "しっぽ"}})
        EXPECT_EQ(Accessible(editor->Hsc1[n.bar])->text(QAccessible::Name), QString::fromUtf8(n.name))
            << n.bar;
    ExpectEveryControlNamed(editor);
}

TEST_F(Accessibility, WhatTheEditorTellsByColourIsSaidInWords) {
    ShowEditor();
    FrmCmd* editor = EditorWindow();
    // Cyan boxes are the simple parameters, green ones the somewhat difficult ones.
    EXPECT_TRUE(
        Accessible(editor->Label2[0])->text(QAccessible::Description).contains(QStringLiteral("簡単")));
    EXPECT_TRUE(
        Accessible(editor->Label2[28])->text(QAccessible::Description).contains(QStringLiteral("やや難")));
    EXPECT_TRUE(
        Accessible(editor->Label2[8])->text(QAccessible::Description).contains(QStringLiteral("やや難")));
    EXPECT_EQ(Accessible(editor->Label2[1])->text(QAccessible::Description),
              QStringLiteral("高さ m、○簡単な設定"));
    // The value box still reads as its number.
    editor->Hsc1[1]->setValue(123);
    EXPECT_EQ(Accessible(editor->Label2[1])->text(QAccessible::Name), QStringLiteral("123"));
    // The colour swatch names its colour.
    struct Colour {
        int value;
        const char* name;
    };
    for (const Colour& c : {Colour{9, "青"}, Colour{12, "赤"}, Colour{15, "白"}}) {
        editor->Hsc1[18]->setValue(c.value);
        EXPECT_EQ(Accessible(editor->Label6[18])->text(QAccessible::Description), QString::fromUtf8(c.name));
    }
    // Option buttons read as checked or not, in their group.
    editor->Option1[3]->setChecked(true);
    EXPECT_TRUE(Accessible(editor->Option1[3])->state().checked);
    EXPECT_FALSE(Accessible(editor->Option1[0])->state().checked);
    EXPECT_EQ(Accessible(editor->Option1[3])->text(QAccessible::Description), QStringLiteral("ひろがり"));
}

// A label showing a field is read as it shows it, less the filling spaces, whatever it showed before.
TEST_F(Accessibility, AFieldLabelIsReadAsItShowsTheFieldLessItsFillingSpaces) {
    struct Case {
        const char* shown;
        const char* read;
    };
    QLabel label;
    for (const Case& c : {Case{"紅牡丹                 ", "紅牡丹"}, Case{"a b  ", "a b"},
                          Case{"                    ", "空白"}, Case{"", ""}}) {
        SCOPED_TRACE(c.shown);
        SetFieldLabel(&label, QString::fromUtf8(c.shown));
        EXPECT_EQ(label.text(), QString::fromUtf8(c.shown)); // shown, and kept, whole
        EXPECT_EQ(Str(Accessible(&label)->text(QAccessible::Name)), c.read);
    }

    // The setup dialog's preview: a file that cannot be read after one that can leaves nothing of the
    // first one read out.
    QFile broken(QStringLiteral("broken.tov"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    ASSERT_EQ(broken.write("short"), 5);
    broken.close();
    FrmSet setup;
    auto row = [&](const char* name) {
        for (int i = 0; i < setup.File1->count(); ++i)
            if (setup.File1->item(i)->text() == QLatin1String(name)) return i;
        return -1;
    };
    ASSERT_GE(row("broken.tov"), 0);
    setup.File1_Click(row("Zandrel.tov"));
    const QString title = Accessible(setup.Label5)->text(QAccessible::Name);
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(title, setup.Label5->text().trimmed());
    setup.File1_Click(row("broken.tov"));
    for (QLabel* preview : {setup.Label5, setup.Label8, setup.Label10})
        EXPECT_EQ(Str(Accessible(preview)->text(QAccessible::Name)), Str(preview->text().trimmed()));
    EXPECT_TRUE(setup.Label5->text().isEmpty());
}

TEST_F(Accessibility, EveryControlOfTheDialogsAndTheListIsNamed) {
    FrmSet setup;
    setup.show();
    ExpectEveryControlNamed(&setup);
    QAccessibleInterface* range = Accessible(setup.HScroll1);
    EXPECT_EQ(range->text(QAccessible::Name), QStringLiteral("範囲：No.0 から No."));
    EXPECT_EQ(range->valueInterface()->currentValue().toInt(), setup.HScroll1->value());
    EXPECT_EQ(Accessible(setup.File1)->text(QAccessible::Name), QStringLiteral("ファイル選択"));

    FrmTk data;
    data.show();
    ExpectEveryControlNamed(&data);
    EXPECT_EQ(Accessible(data.Text1)->text(QAccessible::Name), QStringLiteral("大会名"));

    ShowList();
    QWidget* list = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<FrmList*>(w)) list = w;
    ASSERT_NE(list, nullptr);
    ExpectEveryControlNamed(list);
}

} // namespace
