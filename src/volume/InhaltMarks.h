#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace folianto {

class Fundstellen;
class Inhalt;

// The check marks and visibility of one view of a volume's contents. Each
// view that shows the contents keeps its own marks; the tree itself is shared.
class InhaltMarks
{
public:
    // The digits of the selection file.
    enum CheckState : std::uint8_t {
        Unchecked = 0,
        UncheckedPressed = 1,
        Checked = 2,
        CheckedPressed = 3,
        Mixed = 4,
        MixedPressed = 5,
    };

    InhaltMarks() = default;
    // Every node checked and visible, as a freshly loaded tree shows it.
    explicit InhaltMarks(const Inhalt& contents);

    int NodeCount() const { return static_cast<int>(m_states.size()); }
    CheckState State(int node) const;
    void SetState(int node, CheckState state);
    bool Visible(int node) const;
    static bool IsChecked(CheckState state) { return state == Checked || state == CheckedPressed; }
    static bool IsMixed(CheckState state) { return state == Mixed || state == MixedPressed; }

    // The pages of the checked entries: a checked node brings its pages, a
    // mixed one its own text before its first sub-entry and whatever its
    // children bring.
    void FillSelection(const Inhalt& contents, Fundstellen& selection) const;
    // Shows only what the selection holds: mixed nodes stay visible and pass
    // the rule on to their children, other nodes are visible when checked.
    void Restrict(const Inhalt& contents);
    void ShowAll();

    // Line 4 of a selection file: one digit per node in tree order.
    QByteArray StateDigits() const;
    // Takes the digits as they are; false (and nothing changed) when their
    // number differs from the node count or one is no state.
    bool SetStateDigits(QByteArrayView digits);

private:
    std::vector<CheckState> m_states;
    std::vector<bool> m_visible;
};

}
