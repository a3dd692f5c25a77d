#pragma once
// Toolbar pictures of the main window, drawn in code.

#include <QIcon>

enum class ToolIcon {
    Open, Download, Table, Graph, Print, Exit, Info, RecordingParams, Channels, Erase, Acoustics,
    Display, HangUp, ZoomIn, ZoomOut, WholeGraph, ChannelDisplay, GraphParams, SingleChannel,
    NextChannel, PrevChannel
};

QIcon MakeToolIcon(ToolIcon kind);
