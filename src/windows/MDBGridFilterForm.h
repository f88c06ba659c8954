#pragma once

#include "database/FilterConditions.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace folianto {

class Prompts;

// The filter dialog of every record grid: up to three comparisons joined by
// "und"/"oder", or a free query expression. Its entries are remembered for
// the rest of the run, so reopening it on the same grid shows the last ones;
// another grid (other columns) starts empty.
class MDBGridFilterForm : public QDialog
{
    Q_OBJECT
public:
    // Shows the dialog for the grid's visible columns; true with the
    // expression to apply (empty: lift the filter) when confirmed.
    static bool FilterDialog(QWidget* owner, const std::vector<FilterColumn>& columns, const QByteArray& namesText,
        Prompts* prompts, QByteArray& expression);

    MDBGridFilterForm(QWidget* owner, std::vector<FilterColumn> columns, Prompts* prompts);
    ~MDBGridFilterForm() override;

    QComboBox* FieldBox(int k) const { return m_lines[static_cast<size_t>(k)].field; }
    QComboBox* OperatorBox(int k) const { return m_lines[static_cast<size_t>(k)].op; }
    QLineEdit* ValueEdit(int k) const { return m_lines[static_cast<size_t>(k)].value; }
    QLineEdit* SecondValueEdit(int k) const { return m_lines[static_cast<size_t>(k)].secondValue; }
    QCheckBox* OrEmptyBox(int k) const { return m_lines[static_cast<size_t>(k)].orEmpty; }
    QRadioButton* AndButton(int k) const { return k == 0 ? m_and0 : m_and1; }
    QRadioButton* OrButton(int k) const { return k == 0 ? m_or0 : m_or1; }
    QTabWidget* Pages() const { return m_pages; }
    QPlainTextEdit* FreeText() const { return m_freeText; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* ClearButton() const { return m_clear; }
    QByteArray Result() const { return m_result; }

private:
    struct Line
    {
        QComboBox* field = nullptr;
        QComboBox* op = nullptr;
        QLineEdit* value = nullptr;
        QLabel* andLabel = nullptr;
        QLineEdit* secondValue = nullptr;
        QCheckBox* orEmpty = nullptr;
    };

    void BuildControls();
    void UpdateLines();
    void FieldChosen(int k);
    void Confirm();
    void ClearFilter();
    void Restore();
    void Remember();

    std::vector<FilterColumn> m_columns;
    Prompts* m_prompts;
    std::array<Line, 3> m_lines;
    QRadioButton* m_or0 = nullptr;
    QRadioButton* m_and0 = nullptr;
    QRadioButton* m_or1 = nullptr;
    QRadioButton* m_and1 = nullptr;
    QTabWidget* m_pages = nullptr;
    QPlainTextEdit* m_freeText = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_clear = nullptr;
    QByteArray m_result;
    bool m_cleared = false;
};

}
