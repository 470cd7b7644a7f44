#!/usr/bin/python3
"""Composes the screens from a generated pack at the places the game uses, side by side, so the
pack can be judged as the player sees it (design space 640 x 1136, y up from the bottom).

    /usr/bin/python3 tools/assets/mockup.py <pack dir> <out.png>
"""

import io
import math
import os
import sys

import cairo

W, H = 640, 1136


class Screen:
    def __init__(self, pack):
        self.pack = pack
        self.surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
        self.cr = cairo.Context(self.surf)
        self.cr.set_source_rgb(0, 0, 0)
        self.cr.paint()

    def img(self, name):
        path = os.path.join(self.pack, name)
        if name.endswith(".jpg"):
            from PIL import Image
            buf = io.BytesIO()
            Image.open(path).convert("RGBA").save(buf, "PNG")
            buf.seek(0)
            return cairo.ImageSurface.create_from_png(buf)
        return cairo.ImageSurface.create_from_png(path)

    def put(self, name, x, y, anchor=(0.5, 0.5), sx=1.0, sy=1.0, alpha=1.0):
        """Places a picture with its anchor at design point (x, y), y up."""
        s = self.img(name)
        w, h = s.get_width(), s.get_height()
        cr = self.cr
        cr.save()
        cr.translate(x, H - y)
        cr.scale(sx, sy)
        cr.translate(-anchor[0] * w, -(1 - anchor[1]) * h)
        cr.set_source_surface(s, 0, 0)
        cr.paint_with_alpha(alpha)
        cr.restore()
        return w, h

    def bar(self, frame, fill, x, y, percent):
        fw, fh = self.img(frame).get_width(), self.img(frame).get_height()
        self.put(frame, x, y)
        cr = self.cr
        cr.save()
        left, top = x - fw / 2.0, H - y - fh / 2.0
        cr.rectangle(left, top, fw * percent / 100.0, fh)
        cr.clip()
        cr.set_source_surface(self.img(fill), left, top)
        cr.paint()
        cr.restore()

    def text(self, text, x, y, size, rgb):
        cr = self.cr
        cr.select_font_face("DejaVu Sans Condensed", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        cr.set_font_size(size)
        e = cr.text_extents(text)
        cr.move_to(x, H - y + e.height / 2.0)
        cr.set_source_rgb(*rgb)
        cr.show_text(text)


def game_screen(pack, fish, paused=False):
    s = Screen(pack)
    s.put("GAMEBACKGROUND.jpg", W / 2, H / 2)
    s.put("underSea_01.png", 0, 0, (0, 0))
    s.put("GAMEGRID.png", 0.5 * W, 0.458 * H)
    cw, ch = W / 6.0, 0.569 * H / 8.0
    kinds = {(2, 1): "Horizon_power.png", (5, 3): "Vert_power.png", (4, 4): "skullBomb.png", (1, 2): "net.png"}
    for r in range(8):
        for c in range(6):
            k = (r * 7 + c * 3 + r * c) % 8
            name = fish[k] + "%d.png" % (1 + (r + c) % 4)
            x, y = cw * c + cw / 2, 0.175 * H + ch * r + ch / 2
            s.put(name, x, y)
            if (r, c) in kinds:
                s.put(kinds[(r, c)], x, y)
            if (r, c) == (3, 2):
                s.put("ball_border.png", x, y, sx=0.97, sy=1.05)
    s.put("ball_mask.png", 0, H, (0, 1))
    s.bar("coin_probar_bg.png", "coin_probar.png", 0.5 * W, 912, 40)
    s.bar("time_probar_bg.png", "time_probar.png", 0.717 * W, 0.7654 * H, 65)
    s.put("top_bar_bg.png", 320, 1044)
    s.put("score_bg.png", 147, 1044)
    s.text("12450", 147 - 118 + 16, 1044, 42, (250 / 255.0, 245 / 255.0, 161 / 255.0))
    mw = s.img("probar_07.png").get_width()
    fw = s.img("coin_probar_bg.png").get_width()
    s.put("probar_07.png", 81.5 + 0.4 * (fw - mw), 963)
    s.put("level.png", 435.5, 1039.5, sx=0.970120311, sy=1.04935086)
    tw, th = s.put("num_02.png", 530, 1042)
    s.put("num_03.png", 530 - tw / 2 + 66, 1042 - th / 2 + 28)
    s.put("leaderboard.png", 175, 50.5)
    s.put("moregame.png", 260.5, 50.5)
    s.put("crab_01.png", 541, 82)
    s.put("btn_pause_down.png", 0, 0, (0, 0))
    if paused:
        s.put("gamemask.png", W / 2, H / 2)
        s.put("home_down.png", 0.25 * W, 0.35 * H)
        s.put("resume.png", 0.5 * W, 0.35 * H)
        s.put("replay.png", 0.75 * W, 0.35 * H)
        s.put("great.png", W / 2, H / 2)
    return s.surf


def main_menu(pack, modes=False, drawer=False):
    s = Screen(pack)
    s.put("main_bg.jpg", W / 2, H / 2)
    s.put("img_title.png", W / 2, 750)
    s.put("btn_play.png", W / 2, 460)
    if modes:
        s.put("mainmask.png", W / 2, H / 2)
        s.put("btn_endless.png", W / 2, 0.361 * H)
        s.put("btn_level_down.png", W / 2, 0.515 * H)
    dx = 0 if drawer else 232
    s.put("crab_02.png", 309 + dx, 82)
    s.put("option_btns_back.png", 522.5 + dx, 122)
    s.put("btn_sound.png", 453.5 + dx, 44.5)
    s.put("btn_music_disabled.png", 518.5 + dx, 45.5)
    s.put("btn_help.png", 584.5 + dx, 43.5)
    return s.surf


def help_screen(pack, page):
    s = Screen(pack)
    s.put("main_bg.jpg", W / 2, H / 2)
    s.put("img_title.png", W / 2, 750)
    s.put("mainmask.png", W / 2, H / 2)
    s.put("Howtoplay_0%d_02.png" % page, W / 2, H / 2)
    s.put("Howtoplay_close.png", 0.92 * W, 0.63 * H)
    s.put("Howtoplay_btn_04.png", 0.1156 * W, 0.33 * H)
    s.put("Howtoplay_btn_down_06.png", 0.9 * W, 0.33 * H)
    s.put("crab_01.png", 541, 82)
    return s.surf


def level_select(pack):
    s = Screen(pack)
    s.put("levelbackground.png", W / 2, H / 2)
    for i in range(11):
        s.put("point_50.png", (0.215 + 0.057 * i) * W, 0.176 * H)
    s.put("point.png", (0.215 + 0.057 * 1) * W, 0.176 * H)
    s.put("BACK.png", 0.1 * W, 0.17 * H)
    s.put("FORWARD.png", 0.9 * W, 0.17 * H)
    s.put("replay.png", 0.1 * W, 0.06 * H)
    for k in range(9):
        r, c = k // 3, k % 3
        x = W * (0.0734 + 0.2843 * c + 0.14215)
        y = H * (0.242 + 0.169 * (2 - r) + 0.0845)
        if k < 5:
            tw, th = s.put("LEVELS.png", x, y, sx=0.9, sy=0.9)
            rating = (3, 2, 1, 0, 3)[k]
            for i, (name, px, py) in enumerate((("SKULL_left.png", 30, 48), ("SKULL_center.png", 78, 38),
                                               ("SKULL_right.png", 125, 48))):
                if i < rating:
                    s.put(name, x + (px - tw / 2) * 0.9, y + (py - th / 2) * 0.9, sx=0.9, sy=0.9)
        else:
            s.put("LEVEL_LOCKED.png", x, y, sx=0.9, sy=0.9)
    return s.surf


def splash(pack):
    s = Screen(pack)
    s.put("splash_mark_05.png", W / 2, H / 2)
    s.put("comName.png", 317, 336.5)
    return s.surf


def main():
    pack, out = sys.argv[1], sys.argv[2]
    fish = ["damsel-", "alfonsino-", "golden fish-", "crab5-", "starfish2-", "bluegill-", "PINATA-", "SKULL-"]
    shots = [splash(pack), main_menu(pack), main_menu(pack, True, True), help_screen(pack, 3),
             game_screen(pack, fish), game_screen(pack, fish, True), level_select(pack)]
    scale = 0.5
    sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(len(shots) * (W * scale + 10)), int(H * scale))
    cr = cairo.Context(sheet)
    cr.set_source_rgb(0.1, 0.1, 0.1)
    cr.paint()
    for i, shot in enumerate(shots):
        cr.save()
        cr.translate(i * (W * scale + 10), 0)
        cr.scale(scale, scale)
        cr.set_source_surface(shot, 0, 0)
        cr.get_source().set_filter(cairo.FILTER_GOOD)
        cr.paint()
        cr.restore()
    sheet.write_to_png(out)
    for i, shot in enumerate(shots):
        shot.write_to_png(out.replace(".png", "_%d.png" % i))
    return 0


if __name__ == "__main__":
    sys.exit(main())
