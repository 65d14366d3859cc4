// The validator behind the field-bound text boxes. It sees only the text after an edit, so it keeps
// the text before it (every change of the box updates it) to tell what the edit inserted.
#include "platform/text_fields.h"

#include "engine/cp932.h"

#include <QLineEdit>
#include <QValidator>

namespace {

class FieldBytesValidator : public QValidator {
  public:
    FieldBytesValidator(QLineEdit* box, int bytes) : QValidator(box), width(bytes), before(box->text()) {
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { before = text; });
    }
    State validate(QString& input, int& pos) const override {
        std::u16string after = input.toStdU16String();
        if (!FitFieldEdit(before.toStdU16String(), after, pos, width)) return Invalid;
        input = QString::fromStdU16String(after);
        return Acceptable;
    }

  private:
    int width;
    QString before;
};

} // namespace

void LimitToFieldBytes(QLineEdit* box, int bytes) {
    box->setValidator(new FieldBytesValidator(box, bytes));
}

void SetFieldText(QLineEdit* box, const QString& text) {
    const QValidator* validator = box->validator();
    box->setValidator(nullptr);
    box->setText(text);
    box->setValidator(validator);
}
