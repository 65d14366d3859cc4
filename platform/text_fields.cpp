// The validator behind the field-bound text boxes. It sees only the text after an edit, so it keeps
// the text before it (every change of the box updates it) to tell what the edit inserted.
#include "platform/text_fields.h"

#include "engine/cp932.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolTip>
#include <QValidator>

void (*FieldLimitBeep)() = QApplication::beep;

namespace {

constexpr int LimitTipMilliseconds = 4000;

class FieldBytesValidator : public QValidator {
  public:
    FieldBytesValidator(QLineEdit* box, int bytes, const QString& fieldName)
        : QValidator(box), box(box), width(bytes), limitText(FieldLimitText(fieldName, bytes)),
          before(box->text()) {
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { before = text; });
    }
    State validate(QString& input, int& pos) const override {
        std::u16string after = input.toStdU16String();
        bool cut = false;
        const bool taken = FitFieldEdit(before.toStdU16String(), after, pos, width, &cut);
        // Typing on at the end of a full field would otherwise do nothing at all, with no word why.
        if (cut) SayLimit();
        if (!taken) return Invalid;
        input = QString::fromStdU16String(after);
        return Acceptable;
    }

  private:
    void SayLimit() const {
        if (FieldLimitBeep) FieldLimitBeep();
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), limitText, box, QRect(),
                           LimitTipMilliseconds);
    }

    QLineEdit* box;
    int width;
    QString limitText;
    QString before;
};

} // namespace

QString FieldLimitText(const QString& fieldName, int bytes) {
    return QApplication::translate("FieldLimit", "%1は半角%2文字（全角%3文字）までです。")
        .arg(fieldName)
        .arg(bytes)
        .arg(bytes / 2);
}

void LimitToFieldBytes(QLineEdit* box, int bytes, const QString& fieldName) {
    box->setValidator(new FieldBytesValidator(box, bytes, fieldName));
}

QString WithoutFilling(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' ')) --end;
    return text.left(end);
}

void SetFieldText(QLineEdit* box, const QString& text) {
    const QValidator* validator = box->validator();
    box->setValidator(nullptr);
    box->setText(WithoutFilling(text));
    box->setValidator(validator);
}
