#pragma once

#include "duvezezorizido/src/widgets/status/IStatusBar.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A status bar that shows a JUCE progress bar child, bound to the progress
// source, with its own percentage or the status text. Message thread.
class StatusBar : public IStatusBar
{
public:
    explicit StatusBar(const std::string& name);
    ~StatusBar() override;

    // Replaces a running child (closing with closeOnStop) by a new one.
    void Start(double* source, bool showPercentage, const std::string& statusText) override;
    void Stop() override;
    bool IsRunning() const override { return progressBar != nullptr; }

    juce::ProgressBar* GetProgressBar() const { return progressBar.get(); }

private:
    void RemoveProgressBar();

    std::unique_ptr<juce::ProgressBar> progressBar;
};

} // namespace Vellmar::DuveZezorizIdo
