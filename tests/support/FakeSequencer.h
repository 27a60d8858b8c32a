// A test double of the sequencer: records every command string and answers from a script.
#pragma once

#include "output/ISequencer.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zezi {

class FakeSequencer : public ISequencer {
public:
    struct Reply {
        int code = 0;
        std::string answer;
    };

    std::vector<std::string> commands;
    // Also receives every command, and outlives the fake (for owners that destroy it).
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    // Replies by command: the front of `once` first, then the standing reply, else success with
    // an empty answer.
    std::map<std::string, std::deque<Reply>> once;
    std::map<std::string, Reply> replies;
    std::function<void(int)> target;
    int polls = 0;
    std::map<int, std::string> errorTexts; // ErrorText's answer by code
    std::vector<std::string> soundFonts;   // every UseSoundFont, in order

    int SendCommand(const std::string& command, std::string& answer) override {
        commands.push_back(command);
        journal->push_back(command);
        Reply reply;
        auto queued = once.find(command);
        if (queued != once.end() && !queued->second.empty()) {
            reply = queued->second.front();
            queued->second.pop_front();
        } else if (auto standing = replies.find(command); standing != replies.end()) {
            reply = standing->second;
        }
        answer = reply.answer;
        return reply.code;
    }
    void SetNotifyTarget(std::function<void(int)> t) override { target = std::move(t); }
    bool Poll() override {
        ++polls;
        return false;
    }

    std::string ErrorText(int code) const override {
        auto it = errorTexts.find(code);
        return it == errorTexts.end() ? std::string() : it->second;
    }
    void UseSoundFont(const std::string& path) override { soundFonts.push_back(path); }

    // The notification as the window's thread would receive it.
    void Notify(int flags) {
        if (target)
            target(flags);
    }
    void SetMode(const std::string& word) { replies["status MELODYMIDI mode"] = {0, word}; }
    void Fail(const std::string& command) { replies[command] = {1, ""}; }
    std::vector<std::string> TakeCommands() {
        std::vector<std::string> taken;
        taken.swap(commands);
        return taken;
    }
};

} // namespace zezi
