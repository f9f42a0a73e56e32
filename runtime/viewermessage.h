// One message that a program hands to its link with the message viewer: severity, text, extended
// text, id, and the object (usually a file) it refers to with the program and command that show
// it. The viewer link sends the fields as its packet's keys SEV, HID, TXT, EXT, CMD, OBJ, TGT, FLG.
#pragma once

#include <string>

class viewerMessage {
public:
    // Severity 0 to 3: "INFO", "WARNING", "ERROR", "FATAL". Action command, file name and tool name
    // may be null; each keeps at most 1,023 characters.
    viewerMessage(const char* text, int severity, int id, const char* actionCommand, const char* fileName,
                  const char* toolName, int flag);

    // Both grow as needed: nothing appended is lost.
    void appendText(const char* text);
    void appendDetail(const char* text);

    const char* severityWord() const { return severityWord_; }
    const std::string& text() const { return text_; }
    const std::string& detail() const { return detail_; }
    const std::string& idText() const { return idText_; }  // the id in upper-case hexadecimal
    const std::string& toolName() const { return toolName_; }
    const std::string& fileName() const { return fileName_; }
    const std::string& actionCommand() const { return actionCommand_; }
    int flag() const { return flag_; }
    int id() const { return id_; }
    int severity() const { return severity_; }

    static constexpr std::size_t fieldLimit = 1023;

private:
    const char* severityWord_ = "";
    std::string text_;
    std::string detail_;
    std::string idText_;
    std::string toolName_;
    std::string fileName_;
    std::string actionCommand_;
    int flag_ = 0;
    int id_ = 0;
    int severity_ = 0;
};
