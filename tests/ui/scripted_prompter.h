#pragma once

#include "ui/platform/prompter.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace hiltmark::ui::test {

// Records every message and file request and answers from scripts. Installed
// for the lifetime of the object. An unscripted question is answered No, an
// unscripted file request is cancelled.
class ScriptedPrompter : public Prompter {
public:
    struct Message {
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
    };

    // installPrompter hands back the prompter it replaces, so nested objects unwind correctly only
    // when destroyed in reverse order of creation.
    ScriptedPrompter() { m_previous = installPrompter(this); }
    ~ScriptedPrompter() override { installPrompter(m_previous); }
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    MessageAnswer message(QWidget*, const QString& text, MessageIcon icon,
                          MessageButtons buttons) override {
        messages.push_back({text, icon, buttons});
        if (buttons == MessageButtons::Ok) {
            return MessageAnswer::Ok;
        }
        if (whileAsked) {
            whileAsked(text);
        }
        if (answers.empty()) {
            return MessageAnswer::No;
        }
        const MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }

    std::optional<QString> openFile(QWidget*, const FileRequest& request) override {
        openRequests.push_back(request);
        return nextFile();
    }

    std::optional<QString> saveFile(QWidget*, const FileRequest& request) override {
        saveRequests.push_back(request);
        return nextFile();
    }

    std::vector<QString> texts() const {
        std::vector<QString> out;
        for (const Message& m : messages) {
            out.push_back(m.text);
        }
        return out;
    }

    std::vector<Message> messages;
    std::deque<MessageAnswer> answers;              // for Yes/No questions
    std::deque<std::optional<QString>> fileAnswers; // for file choosers
    std::vector<FileRequest> openRequests;
    std::vector<FileRequest> saveRequests;
    // Runs while a Yes/No question is open, as another program might.
    std::function<void(const QString&)> whileAsked;

private:
    // An empty optional in the queue scripts a cancel explicitly, which keeps later answers in
    // step with later requests.
    std::optional<QString> nextFile() {
        if (fileAnswers.empty()) {
            return std::nullopt;
        }
        std::optional<QString> f;
        f.swap(fileAnswers.front());
        fileAnswers.pop_front();
        return f;
    }

    Prompter* m_previous = nullptr;
};

} // namespace hiltmark::ui::test
