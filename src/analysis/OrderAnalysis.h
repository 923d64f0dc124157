#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class DivisionTable;

// Order-text analysis: splits the buyer's address line pasted from an online-shop order page
// into the seven recipient texts of a waybill.
//
// Workflow (commands 503/504 of the frame, fill-in form in data mode, template open):
//
//     const OrderAnalysis r = AnalyseOrderText(frame.m_strAnalysisText, frame.m_nPatternMenu,
//                                              frame.m_nSuffix, formWidth);
//     switch (r.outcome) {
//     case OrderAnalysis::Outcome::Fill:    // write RecipientFieldValues(r, roles) into the form
//     case OrderAnalysis::Outcome::Message: // AddMessage(r.message, 1); the form is not touched
//     case OrderAnalysis::Outcome::Nothing: // unknown mode: do nothing
//     }
//
// The document is never changed here; the operator reviews the form and commits it as usual.

// Recipient role codes ("Id" of a recipient field in the element file).
enum RecipientRole : int {
    RoleName = 1,
    RolePhone = 2,
    RoleAddress = 3,
    RolePostcode = 4,
    RoleProvince = 5,
    RoleCity = 6,
    RoleDistrict = 7,
};

// Analysis modes (m_nPatternMenu): of the four shops only the first one's layout is understood;
// the smart mode reads today's order texts as well, on the division table.
enum AnalysisMode : int {
    ModeTaobao = 0,
    ModePaipai = 1,
    ModeYoua = 2,
    ModeYiqu = 3,
    ModeSmart = 4,
};

// Width in pixels of a text drawn in the fill-in form's default font. The program passes the
// form's QFontMetrics; tests pass a fake.
using TextWidthMeasure = std::function<int(const QString&)>;

// An address whose first characters reach this width gets one line break there.
inline constexpr int kAddressLineWidth = 225;

struct OrderAnalysis
{
    enum class Outcome {
        Fill,    // the seven texts below are to be written into the recipient fields; a message
                 // (smart mode: the fields it could not fill) goes to the output pane as well
        Message, // message is for the information output pane (AddMessage, target 1)
        Nothing, // mode outside 0..4: no message, no change
    };

    Outcome outcome = Outcome::Nothing;
    QString message;

    // The texts exactly as written into the form, in the value conventions of the view: the
    // two characters backslash and n are a line break (between two phone numbers, and the one
    // automatic break in a long address); the postcode ends in backslash and 7 (character
    // spacing for the postcode boxes), so an empty postcode is just "\7" and draws nothing.
    // Parts that could not be found are empty and still overwrite their fields.
    QString name;
    QString phone;
    QString address;
    QString postcode;
    QString province;
    QString city;
    QString district;

    // The text for a role code 1..7; std::nullopt for any other code.
    std::optional<QString> text(int roleCode) const;
};

// Runs the analysis of one pasted text.
//   text         the clipboard's or the fill area's text (m_strAnalysisText); may be empty
//   nPatternMenu mode 0..4 (AnalysisMode); 1..3 only report that the mode is not supported
//   nSuffix      the full-name switch (m_nSuffix): non-zero removes province, city and
//                district from the front of the detailed address
//   width        the form's text width measure (kAddressLineWidth)
//   divisions    the division table (DivisionTable::ForProgramFolder); the smart mode needs it
// In mode 0 a text of neither known layout (the empty text included) gives Outcome::Message
// with MessageNotTaobao(); in the smart mode a text without a phone number or a place gives
// MessageNotRecognised(). Any text is safe: no crash, and time near-linear in its length.
OrderAnalysis AnalyseOrderText(const QString& text, int nPatternMenu, int nSuffix,
                               const TextWidthMeasure& width,
                               const DivisionTable* divisions = nullptr);

// Which text each recipient field receives. roleCodes are the role codes of the form's
// recipient fields in form order (0 or anything outside 1..7 for a field without a role);
// the result has one entry per field, in the same order: the text to set (even when empty),
// or std::nullopt to leave that field unchanged. Sender and universal fields are never
// passed here and never touched. All entries are std::nullopt unless the outcome is Fill.
// The form writes the entries from the last field to the first.
QList<std::optional<QString>> RecipientFieldValues(const OrderAnalysis& result,
                                                   const QList<int>& roleCodes);

// The messages of the analysis, exactly as the output pane shows them.
QString MessageNotTaobao();
QString MessageModeUnsupported(int nPatternMenu); // 1..3; empty for other modes
QString MessageNotRecognised();
QString MessageNoDivisionTable();
