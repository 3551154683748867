/*
 * Checks the values a newly made TForm1 starts with: its stage, music flag and both players'
 * MachineId.
 */
#include <gtest/gtest.h>

#include <memory>

#include "shell/form.h"

TEST(FormCreate, StartUpValues) {
    auto form = std::make_unique<TForm1>();
    EXPECT_EQ(form->Stage, 0);
    EXPECT_EQ(form->MusicOn, 1);
    EXPECT_EQ(form->Player[0].MachineId, 1);
    EXPECT_EQ(form->Player[1].MachineId, 6);
}
