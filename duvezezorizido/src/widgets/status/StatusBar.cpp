/*
 * Shows progress through a JUCE progress bar child that exists only between Start() and Stop(), so
 * its presence is also the running state. The child reads the progress by reference and repaints
 * itself.
 */
#include "duvezezorizido/src/widgets/status/StatusBar.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr uint32_t kUnsetColour = 0x00FFFFFFu;

} // namespace

StatusBar::StatusBar(const std::string& name) : IStatusBar(name) {}

StatusBar::~StatusBar()
{
    RemoveProgressBar();
}

void StatusBar::RemoveProgressBar()
{
    // Detaches the child before it is deleted; with no child the call does nothing, so it may be
    // repeated.
    if (progressBar)
        removeChildComponent(progressBar.get());
    progressBar.reset();
}

void StatusBar::Start(double* source, bool showPercentage, const std::string& statusText)
{
    if (progressBar) {
        stopTimer(kHideTimer);
        RemoveProgressBar();
        if (closeOnStop)
            Close();
    }
    // The child keeps this reference, so an outside source must outlive it.
    double& progress = source ? *source : value;
    progressBar = std::make_unique<juce::ProgressBar>(progress);
    const uint32_t foreground = GetForeground().GetColour();
    if (foreground != kUnsetColour)
        progressBar->setColour(juce::ProgressBar::foregroundColourId, juce::Colour(foreground));
    // Without a text of its own, the JUCE bar displays the percentage.
    if (!showPercentage)
        progressBar->setTextToDisplay(juce::String::fromUTF8(statusText.c_str()));
    progressBar->setBounds(0, 1, getWidth() - 1, getHeight() - 2);
    addAndMakeVisible(*progressBar);
}

void StatusBar::Stop()
{
    stopTimer(kHideTimer);
    RemoveProgressBar();
    if (closeOnStop)
        Close();
}

} // namespace Vellmar::DuveZezorizIdo
