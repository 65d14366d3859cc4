// The contact sheet: one cell per firework, its brightest turn scaled into the cell, captioned
// with its number and name in IPA P Gothic, in a grid read row by row.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

struct SheetLayout {
    int count = 0; // cells in use
    int columns = 0, rows = 0;
    int cellWidth = 0, cellHeight = 0; // the picture of a cell
    int captionHeight = 0;             // the strip under each picture
    int gap = 0;                       // around and between cells
    int width = 0, height = 0;         // the whole sheet
};

struct SheetCell {
    int number = 0;
    QString name; // as stored, trailing spaces included (they are trimmed for the caption)
    QImage sky;   // the brightest turn, any size
};

constexpr uint32_t SheetBackground = 0xFF303030; // the sheet between and around the cells
constexpr uint32_t SheetCaptionColour = 0xFFE8E8E8;

// `columns` 0 picks a near-square grid (columns = the rounded-up square root of the count).
SheetLayout SheetLayoutFor(int count, int columns, int cellWidth, int cellHeight);
QRect SheetPictureRect(const SheetLayout& layout, int index);
QRect SheetCaptionRect(const SheetLayout& layout, int index);
QString SheetCaption(int number, const QString& name); // "7  牡丹"

// Needs a QGuiApplication for the font.
QImage DrawContactSheet(const SheetLayout& layout, const std::vector<SheetCell>& cells);
