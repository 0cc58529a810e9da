"""The game data of both campuses, as the designer edits it: item kinds with their level curves,
room and building kinds, staff, schedules, student routines, cards, missions and events.
build_content.py turns this into assets/Config/*.json and the campus scenes."""
from enums import E

# Student properties.
CLEAN, SATIETY, MOOD, HEALTH, STUDY = 0, 1, 2, 3, 4

# Roles.
EVERYONE, STUDENT = 0, 1
R = lambda name: E("RoleID", name)  # noqa: E731
I = lambda name: E("ItemID", name)  # noqa: E731
RM = lambda name: E("RoomID", name)  # noqa: E731
B = lambda name: E("BuildingID", name)  # noqa: E731
RT = lambda name: E("RoomType", name)  # noqa: E731

# ---------------------------------------------------------------------------------------------
# Actions at item points (ActionConfig). Names are animation clips of the character models.
# ---------------------------------------------------------------------------------------------
ACTIONS = [
    # id, animation, loop
    (1, "XueSheng_shuijiao", True),  # sleep in bed
    (2, "XueSheng_wandiannao", True),  # play on the computer
    (3, "XueSheng_zuomatong", True),  # toilet seat
    (4, "XueSheng_xishou", True),  # wash hands
    (5, "XueSheng_linyu", True),  # shower
    (6, "XueSheng_xiyi", True),  # washing machine
    (7, "XueSheng_tingke", True),  # listen in class
    (8, "XueSheng_chifan", True),  # eat at a table
    (9, "XueSheng_dafan", True),  # take food at the counter
    (10, "XueSheng_nahuo", True),  # pick goods from a shelf
    (11, "XueSheng_fuqian", True),  # pay at the cashier
    (12, "XueSheng_nakuaidi", True),  # look for a parcel
    (13, "XueSheng_kanbing", True),  # see the doctor
    (14, "XueSheng_tangzhe", True),  # lie in a sick bed
    (15, "XueSheng_zuozhedaiji_01", True),  # sit and wait
    (16, "XueSheng_xiaobian", True),  # urinal
    (17, "XueSheng_paobu", True),  # treadmill
    (18, "XueSheng_lanqiu", True),  # basketball
    (19, "XueSheng_juzhong", True),  # weightlifting
    (20, "XueSheng_liliang", True),  # strength machine
    (21, "XueSheng_kanshu", True),  # read at a desk
    (22, "XueSheng_zhaoshu", True),  # look for a book
    (23, "XueSheng_baodao_dengji", True),  # fill in the registration form
    (24, "XueSheng_dazi", True),  # type at a computer desk
    (25, "XueSheng_pengren", True),  # cookery practice
    (26, "XueSheng_jieshu", True),  # borrow a book at the front desk
    (30, "LaoShi_jiangke", True),  # teach from a podium
    (31, "LaoShi_bangong", True),  # work at the office desk
    (32, "ChuShi_chaocai", True),  # stir-fry at the stove
    (33, "ChuShi_kaoxiang", True),  # use the oven
    (34, "ChuShi_youzha", True),  # deep-fry
    (35, "DaFan_dafan", False),  # hand out a meal
    (36, "ShouYinYuan_shouyin", True),  # run the till
    (37, "KuaiDiYuan_banyun", False),  # carry a parcel over
    (38, "YiSheng_wenzhen", True),  # examine a patient
    (39, "DengJiYuan_dengji", True),  # register a student
    (40, "TuShuGuan_jieshu", True),  # lend a book
    # Bad special events.
    (50, "SJSJ_daren", True),  # fight
    (51, "XueSheng_chaojia", True),  # quarrel
    (52, "XueSheng_kuqi", True),  # cry
    (53, "XueSheng_dutong", True),  # stomach ache
    (54, "XueSheng_huanhu", True),  # make a racket
    (55, "XueSheng_zuobi", True),  # copy from a neighbour
    (56, "XueSheng_fanqiang", True),  # climb the wall
]

# What an action sounds like: action id -> (sound name, where it plays). Where: 0 once at the start,
# 1 looping for the whole action, 3 once at the end. Other actions are silent.
ACTION_SOUNDS = {
    1: ("ShuiJiao", 1), 2: ("QiaoJianPan", 1), 3: ("DunCeSuo", 3), 4: ("XiShou", 1), 5: ("XiZao", 1),
    6: ("XiYiJi", 1), 8: ("ChiFan", 1), 16: ("DunCeSuo", 3), 17: ("ChuanQi", 1), 18: ("PaiQiu", 1),
    19: ("YongLi", 1), 20: ("YongLi", 1), 21: ("FanShu", 0), 22: ("FanShu", 0), 24: ("QiaoJianPan", 1),
    25: ("QieCai", 1), 31: ("HuaHua", 1), 32: ("ChaoCai", 1), 33: ("YouZha", 1), 34: ("YouZha", 1),
    40: ("FanShu", 0), 54: ("ChangGe", 0),
}


# ---------------------------------------------------------------------------------------------
# Item kinds. Each level row: cost (price of reaching the level), price (money per paying use of
# the room, and hourly rent in dormitories), values (what one use gives), time (use duration).
#
# item(id, 名称, 描述, maxLv, cost of level 1, cost growth per level, (price Lv1, price max),
#      [(property, value Lv1, value max)], (time Lv1, time max), [(role of point, action)],
#      [boosted item kinds in the same room])
# ---------------------------------------------------------------------------------------------
def item(key, name, des, max_lv, cost, growth, price, values, time, points, interact=()):
    return dict(key=key, id=I(key), name=name, des=des, maxLv=max_lv, cost=cost, growth=growth,
                price=price, values=values, time=time, points=points, interact=[I(k) for k in interact])


DESKS_1 = ["KeZhuo_CG", "KeZhuo_HX", "KeZhuo_JSJ", "KeZhuo_YY", "KeZhuo_MS"]

ITEMS = [
    # --- dormitory room ---
    item("Chuang", "上下铺", "两人一张的上下铺，睡得好，身体才好。", 10, 60, 1.45, (3, 18),
         [(HEALTH, 30, 60), (MOOD, 5, 20)], (30, 30), [(STUDENT, 1), (STUDENT, 1)]),
    item("DianNao", "电脑", "下课后打打游戏、看看视频，心情会变好。", 10, 80, 1.45, (2.5, 13.5),
         [(MOOD, 12, 35)], (12, 8), [(STUDENT, 2)]),
    item("MaTong", "马桶", "宿舍自带的卫生间。", 8, 40, 1.45, (1.5, 9),
         [(CLEAN, 5, 14), (MOOD, 3, 10)], (6, 4), [(STUDENT, 3)]),
    item("KongTiao_SS", "宿舍空调", "冬暖夏凉，让床铺睡起来更舒服。", 8, 120, 1.5, (2.5, 12),
         [(HEALTH, 4, 15), (MOOD, 3, 10)], (0, 0), [], ["Chuang"]),
    item("XiShouChi_SS", "宿舍洗手池", "洗脸刷牙都在这里。", 8, 40, 1.45, (1.5, 9),
         [(CLEAN, 8, 20)], (5, 3), [(STUDENT, 4)]),
    item("BiDeng", "壁灯", "柔和的灯光，玩电脑不伤眼。", 5, 30, 1.5, (1, 4.5),
         [(MOOD, 2, 6)], (0, 0), [], ["DianNao"]),
    item("DiaoShan", "吊扇", "呼呼转的吊扇，夜里睡得更香。", 5, 50, 1.5, (1, 4.5),
         [(HEALTH, 2, 6)], (0, 0), [], ["Chuang"]),
    item("WIFI", "WIFI", "网速快了，上网的心情也好了。", 8, 100, 1.5, (1.5, 9),
         [(MOOD, 3, 12)], (0, 0), [], ["DianNao"]),
    item("XieGui", "鞋柜", "鞋子摆整齐，宿舍更干净。", 5, 30, 1.5, (1, 4.5),
         [(CLEAN, 2, 6)], (0, 0), [], ["XiShouChi_SS"]),
    item("ChuangLian", "窗帘", "拉上窗帘，一觉睡到天亮。", 5, 40, 1.5, (1, 4.5),
         [(MOOD, 2, 5), (HEALTH, 1, 4)], (0, 0), [], ["Chuang"]),
    # --- water room and laundry ---
    item("LinYu", "淋浴", "热水澡洗完，浑身清爽。", 10, 100, 1.45, (5, 30),
         [(CLEAN, 25, 55), (MOOD, 3, 10)], (14, 9), [(STUDENT, 5)]),
    item("ShuiFangLongTou", "水房龙头", "一排水龙头，洗漱打水都方便。", 10, 50, 1.45, (2.5, 17.5),
         [(CLEAN, 12, 30)], (8, 5), [(STUDENT, 4), (STUDENT, 4)]),
    item("XiYiJi", "洗衣机", "投币洗衣机，衣服干净了人也精神。", 10, 120, 1.45, (5, 30),
         [(CLEAN, 20, 45)], (18, 10), [(STUDENT, 6)]),
    # --- dormitory manager's room ---
    item("GuangBo", "广播", "宿管阿姨的广播，按时提醒熄灯。", 6, 300, 1.5, (4.5, 22.5), [], (0, 0), []),
    item("ShiZhong", "时钟", "墙上的大钟，作息准时。", 6, 200, 1.5, (3, 15), [], (0, 0), []),
    # --- registration ---
    item("DengJiChu", "登记处", "新生在这里报到登记，有空床位才能入学。", 10, 100, 1.45, (1, 6),
         [(MOOD, 5, 15)], (6, 2.5), [(R("DengJiYuan"), 39), (STUDENT, 23)]),
    item("ChangYi", "长椅", "排队的新生可以坐一坐。", 5, 60, 1.5, (0.5, 3),
         [(MOOD, 2, 6)], (0, 0), [], ["DengJiChu"]),
    # --- canteen ---
    item("DaCanTai", "打饭台", "打饭阿姨在这里给同学们打饭。", 12, 150, 1.4, (7.5, 50),
         [(SATIETY, 25, 55)], (5, 2.5), [(R("DaFan"), 35), (STUDENT, 9)]),
    item("ZhuoZi", "餐桌", "坐下来慢慢吃，吃得饱饱的。", 10, 80, 1.45, (2.5, 15),
         [(SATIETY, 10, 25), (MOOD, 3, 10)], (12, 8), [(STUDENT, 8)] * 4),
    item("DengZi", "凳子", "结实的凳子，坐着吃饭更舒服。", 6, 40, 1.5, (1.5, 7.5),
         [(MOOD, 2, 6)], (0, 0), [], ["ZhuoZi"]),
    item("KaoXiang", "烤箱", "厨师用它烤面包和点心，打饭台的饭菜更丰盛。", 10, 200, 1.45, (5, 30),
         [(SATIETY, 4, 12)], (0, 0), [(R("ChuShi"), 33)], ["DaCanTai"]),
    item("RanQi", "燃气灶", "大火炒菜，厨师在时打饭台的饭菜更香。", 10, 180, 1.45, (5, 30),
         [(SATIETY, 5, 14)], (0, 0), [(R("ChuShi"), 32)], ["DaCanTai"]),
    item("YouZhaGuo", "油炸锅", "炸鸡腿、炸薯条，同学们最爱。", 10, 220, 1.45, (5, 30),
         [(SATIETY, 4, 12), (MOOD, 2, 6)], (0, 0), [(R("ChuShi"), 34)], ["DaCanTai"]),
    item("ZhiWuJia_ST", "植物架", "绿植让食堂更清新。", 5, 60, 1.5, (1.5, 7.5),
         [(MOOD, 2, 6)], (0, 0), [], ["ZhuoZi"]),
    item("KongTiao_ST", "食堂空调", "吃饭不再满头大汗。", 8, 150, 1.5, (2.5, 15),
         [(MOOD, 3, 10)], (0, 0), [], ["ZhuoZi"]),
    item("TV", "电视", "边吃饭边看新闻。", 6, 120, 1.5, (2.5, 12.5),
         [(MOOD, 3, 10)], (0, 0), [], ["ZhuoZi"]),
    item("ShiWuJia", "食物架", "备好的食材，打饭更快更多。", 6, 100, 1.5, (2.5, 12.5),
         [(SATIETY, 3, 9)], (0, 0), [], ["DaCanTai"]),
    item("DiaoDeng", "吊灯", "明亮的吊灯，食堂看起来更有胃口。", 5, 60, 1.5, (1.5, 7.5),
         [(MOOD, 2, 5)], (0, 0), [], ["ZhuoZi"]),
    item("XiShouChi_ST", "食堂洗手池", "饭前洗手，顺便等个空位。", 6, 50, 1.5, (1.5, 7.5),
         [(CLEAN, 5, 12)], (6, 4), [(STUDENT, 4), (STUDENT, 4)]),
    # --- teaching building ---
    item("JiangTai_CG", "讲台", "老师在这里讲课，课桌上的同学学得更多。", 10, 150, 1.45, (1, 6),
         [(STUDY, 3, 10)], (0, 0), [(R("LaoShi"), 30)], ["KeZhuo_CG"]),
    item("KeZhuo_CG", "课桌", "认真听讲，学习值蹭蹭涨。", 10, 80, 1.45, (1, 6),
         [(STUDY, 8, 22)], (40, 30), [(STUDENT, 7), (STUDENT, 7)]),
    item("JiangTai_HX", "化学讲台", "老师演示化学实验的讲台。", 10, 200, 1.45, (1, 6),
         [(STUDY, 3, 11)], (0, 0), [(R("LaoShi"), 30)], ["KeZhuo_HX"]),
    item("KeZhuo_HX", "化学实验桌", "亲手做实验，学得更扎实。", 10, 120, 1.45, (1, 7),
         [(STUDY, 10, 26)], (40, 30), [(STUDENT, 7), (STUDENT, 7)]),
    item("JiangTai_JSJ", "计算机讲台", "老师在这里演示编程。", 10, 250, 1.45, (1, 6),
         [(STUDY, 4, 12)], (0, 0), [(R("LaoShi"), 30)], ["KeZhuo_JSJ"]),
    item("KeZhuo_JSJ", "电脑课桌", "上机操作，学习又有趣。", 10, 150, 1.45, (1, 7),
         [(STUDY, 11, 28), (MOOD, 2, 6)], (40, 30), [(STUDENT, 24), (STUDENT, 24)]),
    item("JiangTai_YY", "音乐讲台", "老师弹琴教唱歌。", 10, 300, 1.45, (1, 6),
         [(STUDY, 3, 10)], (0, 0), [(R("LaoShi"), 30)], ["KeZhuo_YY"]),
    item("KeZhuo_YY", "音乐课桌", "一起唱歌，心情也好。", 10, 180, 1.45, (1, 7),
         [(STUDY, 10, 25), (MOOD, 4, 12)], (40, 30), [(STUDENT, 7), (STUDENT, 7)]),
    item("JiangTai_MS", "美术讲台", "老师示范画画的讲台。", 10, 350, 1.45, (1, 6),
         [(STUDY, 3, 10)], (0, 0), [(R("LaoShi"), 30)], ["KeZhuo_MS"]),
    item("KeZhuo_MS", "美术课桌", "画画让人放松。", 10, 200, 1.45, (1, 7),
         [(STUDY, 10, 25), (MOOD, 5, 14)], (40, 30), [(STUDENT, 7), (STUDENT, 7)]),
    item("HeiBan", "黑板", "板书清楚，听课更明白。", 6, 100, 1.5, (0.5, 3),
         [(STUDY, 1, 5)], (0, 0), [], ["KeZhuo_CG"]),
    item("KongTiao_JS", "教室空调", "教室凉快了，上课不犯困。", 8, 150, 1.5, (1, 6),
         [(MOOD, 2, 8)], (0, 0), [], DESKS_1),
    item("DJ", "DJ台", "音乐教室的调音台，上课更嗨。", 6, 200, 1.5, (1, 5),
         [(MOOD, 3, 10)], (0, 0), [], ["KeZhuo_YY"]),
    item("HuaJia", "画架", "一排画架，美术课更像样。", 6, 150, 1.5, (1, 5),
         [(STUDY, 1, 5), (MOOD, 2, 6)], (0, 0), [], ["KeZhuo_MS"]),
    # --- toilet ---
    item("XiaoBianChi", "小便池", "男生卫生间的小便池。", 6, 30, 1.5, (0.5, 3),
         [(CLEAN, 3, 8), (MOOD, 4, 10)], (5, 3), [(STUDENT, 16)]),
    item("MaTong_Nan", "男厕马桶", "男生卫生间的隔间。", 6, 40, 1.5, (0.5, 3),
         [(CLEAN, 3, 8), (MOOD, 5, 12)], (7, 4), [(STUDENT, 3)]),
    item("MaTong_Nv", "女厕马桶", "女生卫生间的隔间。", 6, 40, 1.5, (0.5, 3),
         [(CLEAN, 3, 8), (MOOD, 5, 12)], (7, 4), [(STUDENT, 3)]),
    item("XiShouChi_JXL", "洗手池", "上完厕所要洗手。", 6, 40, 1.5, (0.5, 3),
         [(CLEAN, 8, 18)], (5, 3), [(STUDENT, 4), (STUDENT, 4)]),
    # --- shop ---
    item("ShouYinTai", "收银台", "收银员在这里结账，买到东西心情好。", 12, 150, 1.4, (7.5, 50),
         [(MOOD, 10, 28)], (4, 2), [(R("ShouYinYuan"), 36), (STUDENT, 11)]),
    item("HuoJia_XMB", "货架", "零食饮料应有尽有。", 10, 80, 1.45, (2.5, 17.5),
         [(SATIETY, 6, 15), (MOOD, 3, 8)], (8, 5), [(STUDENT, 10), (STUDENT, 10)]),
    item("ShuiGuoTan", "水果摊", "新鲜水果，吃了身体好。", 10, 100, 1.45, (2.5, 17.5),
         [(SATIETY, 8, 18), (HEALTH, 2, 6)], (8, 5), [(STUDENT, 10)]),
    item("BingGui", "冰柜", "雪糕冰棍，夏天必备。", 10, 110, 1.45, (2.5, 17.5),
         [(SATIETY, 5, 12), (MOOD, 5, 12)], (6, 4), [(STUDENT, 10)]),
    item("LengQiGui", "冷气柜", "冰镇饮料，一口透心凉。", 10, 110, 1.45, (2.5, 17.5),
         [(MOOD, 6, 14), (SATIETY, 3, 8)], (6, 4), [(STUDENT, 10)]),
    item("LengCangGui", "冷藏柜", "牛奶面包，饿了就来买。", 10, 120, 1.45, (2.5, 17.5),
         [(SATIETY, 8, 16)], (6, 4), [(STUDENT, 10)]),
    item("HuoLan", "货篮", "拿个篮子，多买一点。", 5, 40, 1.5, (1.5, 7.5),
         [(MOOD, 1, 4)], (0, 0), [], ["HuoJia_XMB"]),
    # --- delivery station ---
    item("GuiTai", "柜台", "快递员在柜台帮同学取件。", 12, 150, 1.4, (7.5, 45),
         [(MOOD, 12, 30)], (5, 2.5), [(R("KuaiDiYuan"), 37), (STUDENT, 12)]),
    item("HuoJia_KDZ", "快递货架", "按编号找找自己的快递。", 10, 80, 1.45, (2.5, 15),
         [(MOOD, 3, 8)], (8, 5), [(STUDENT, 12), (STUDENT, 12)]),
    item("BaoGuo", "包裹", "堆满的包裹，都是同学们的期待。", 6, 60, 1.5, (1.5, 10),
         [(MOOD, 2, 8)], (0, 0), [], ["GuiTai"]),
    # --- clinic ---
    item("WenZhenTai", "问诊台", "医生在这里给同学看病。", 12, 200, 1.4, (10, 60),
         [(HEALTH, 20, 45)], (6, 3), [(R("YiSheng"), 38), (STUDENT, 13)]),
    item("BingChuang", "病床", "看完病躺一会儿，好得更快。", 10, 150, 1.45, (5, 30),
         [(HEALTH, 25, 55)], (20, 12), [(STUDENT, 14)]),
    item("YiZi", "椅子", "病床满了就先坐着等一等。", 5, 40, 1.5, (1.5, 7.5),
         [(HEALTH, 1, 4)], (4, 4), [(STUDENT, 15), (STUDENT, 15)]),
    item("YaoWuGui", "药物柜", "药品齐全，看病效果更好。", 8, 150, 1.5, (2.5, 15),
         [(HEALTH, 3, 10)], (0, 0), [], ["WenZhenTai"]),
    item("XinDianTuGui", "心电图柜", "专业的检查设备。", 8, 200, 1.5, (2.5, 17.5),
         [(HEALTH, 4, 12)], (0, 0), [], ["BingChuang"]),
    item("KongTiao_ZS", "诊室空调", "温度适宜，病人休息得更好。", 8, 150, 1.5, (2.5, 15),
         [(MOOD, 2, 8), (HEALTH, 1, 4)], (0, 0), [], ["BingChuang"]),
    # --- office ---
    item("GongWei", "工位", "老师备课的工位，一个工位一位老师。", 10, 150, 1.45, (1, 6), [], (0, 0),
         [(R("LaoShi"), 31)]),
    item("ChuangLian2", "百叶窗", "办公室的百叶窗。", 5, 80, 1.5, (0.5, 3), [], (0, 0), []),
    # --- cookery school ---
    item("JiangTai_MianDianJiangTai", "面点讲台", "老师示范揉面做点心。", 10, 400, 1.45, (2, 10),
         [(STUDY, 4, 12)], (0, 0), [(R("LaoShi"), 30)], ["KeZhuo_MianDianKeZhuo"]),
    item("KeZhuo_MianDianKeZhuo", "面点操作台", "学做包子饺子。", 10, 250, 1.45, (2, 10),
         [(STUDY, 12, 30), (SATIETY, 3, 8)], (40, 30), [(STUDENT, 25), (STUDENT, 25)]),
    item("JiangTai_QieCaiJiangTai", "切菜讲台", "老师示范刀工。", 10, 450, 1.45, (2, 10),
         [(STUDY, 4, 12)], (0, 0), [(R("LaoShi"), 30)], ["KeZhuo_QieCaiKeZhuo"]),
    item("KeZhuo_QieCaiKeZhuo", "切菜操作台", "练好刀工是厨师的基本功。", 10, 280, 1.45, (2, 10),
         [(STUDY, 12, 30)], (40, 30), [(STUDENT, 25), (STUDENT, 25)]),
    item("JiangTai_ChaoCaiJiangTai", "炒菜讲台", "老师示范颠勺。", 10, 500, 1.45, (2, 11),
         [(STUDY, 4, 13)], (0, 0), [(R("LaoShi"), 30)], ["KeZhuo_ChaoCaiKeZhuo"]),
    item("KeZhuo_ChaoCaiKeZhuo", "炒菜灶台", "大火爆炒，香气扑鼻。", 10, 300, 1.45, (2, 11),
         [(STUDY, 13, 32), (SATIETY, 3, 8)], (40, 30), [(STUDENT, 25), (STUDENT, 25)]),
    item("JiangTai_DiaoKeJiangTai", "雕刻讲台", "老师示范食品雕刻。", 10, 600, 1.45, (2, 11),
         [(STUDY, 5, 14)], (0, 0), [(R("LaoShi"), 30)], ["KeZhuo_DiaoKeKeZhuo"]),
    item("KeZhuo_DiaoKeKeZhuo", "雕刻操作台", "把萝卜雕成花。", 10, 350, 1.45, (2, 11),
         [(STUDY, 13, 32), (MOOD, 4, 10)], (40, 30), [(STUDENT, 25), (STUDENT, 25)]),
    item("JiangTai_ShaoKaoJiangTai", "烧烤讲台", "老师讲解火候。", 10, 700, 1.45, (2, 12),
         [(STUDY, 5, 14)], (0, 0), [(R("LaoShi"), 30)], ["KeZhuo_ShaoKaoKeZhuo"]),
    item("KeZhuo_ShaoKaoKeZhuo", "烧烤台", "烤串滋滋响。", 10, 400, 1.45, (2, 12),
         [(STUDY, 14, 34), (SATIETY, 4, 10)], (40, 30), [(STUDENT, 25), (STUDENT, 25)]),
    item("JiangTai_TiaoJiuJiangTai", "调酒讲台", "老师表演花式调酒。", 10, 800, 1.45, (2, 12),
         [(STUDY, 5, 15)], (0, 0), [(R("LaoShi"), 30)], ["KeZhuo_TiaoJiuKeZhuo"]),
    item("KeZhuo_TiaoJiuKeZhuo", "调酒吧台", "调一杯漂亮的饮品。", 10, 450, 1.45, (2, 12),
         [(STUDY, 14, 34), (MOOD, 5, 12)], (40, 30), [(STUDENT, 25), (STUDENT, 25)]),
    item("ZhuangShi_MianDian", "面点装饰", "摆满面点模型的展示架。", 6, 200, 1.5, (1, 5),
         [(STUDY, 1, 5), (MOOD, 2, 6)], (0, 0), [], ["KeZhuo_MianDianKeZhuo"]),
    item("ZhuangShi_QieCai", "刀具架", "擦得锃亮的各式菜刀。", 6, 220, 1.5, (1, 5),
         [(STUDY, 1, 5), (MOOD, 2, 6)], (0, 0), [], ["KeZhuo_QieCaiKeZhuo"]),
    item("ZhuangShi_ChaoCai", "调料架", "油盐酱醋样样齐全。", 6, 240, 1.5, (1, 5),
         [(STUDY, 1, 5), (MOOD, 2, 6)], (0, 0), [], ["KeZhuo_ChaoCaiKeZhuo"]),
    item("ZhuangShi_DiaoKe", "雕刻展柜", "陈列着优秀的雕刻作品。", 6, 260, 1.5, (1, 5),
         [(STUDY, 1, 5), (MOOD, 2, 6)], (0, 0), [], ["KeZhuo_DiaoKeKeZhuo"]),
    item("ZhuangShi_ShaoKao", "排风扇", "烟都排出去了，烤得更安心。", 6, 280, 1.5, (1, 5),
         [(STUDY, 1, 5), (HEALTH, 2, 6)], (0, 0), [], ["KeZhuo_ShaoKaoKeZhuo"]),
    item("ZhuangShi_TiaoJiu", "酒柜", "五颜六色的酒瓶。", 6, 300, 1.5, (1, 5),
         [(STUDY, 1, 5), (MOOD, 2, 6)], (0, 0), [], ["KeZhuo_TiaoJiuKeZhuo"]),
    # --- gymnasium ---
    item("LanQiuChang", "篮球场", "几个人一起打球，出一身汗。", 12, 600, 1.4, (10, 60),
         [(HEALTH, 15, 35), (MOOD, 10, 25)], (20, 12), [(STUDENT, 18)] * 6),
    item("PaoBu", "跑步机", "每天跑一跑，身体棒棒的。", 10, 300, 1.45, (5, 30),
         [(HEALTH, 15, 35)], (12, 8), [(STUDENT, 17)]),
    item("JuZhong", "举重架", "练出一身肌肉。", 10, 350, 1.45, (5, 30),
         [(HEALTH, 18, 38), (MOOD, 2, 8)], (12, 8), [(STUDENT, 19)]),
    item("LiLiangXunLian", "力量训练器", "综合力量训练。", 10, 350, 1.45, (5, 30),
         [(HEALTH, 16, 36), (MOOD, 3, 9)], (12, 8), [(STUDENT, 20)]),
    item("TV_S2", "电视", "边跑步边看比赛。", 6, 300, 1.5, (2.5, 15),
         [(MOOD, 3, 10)], (0, 0), [], ["PaoBu"]),
    # --- library ---
    item("QianTai", "前台", "图书管理员在这里办理借书。", 12, 400, 1.4, (7.5, 45),
         [(MOOD, 5, 15)], (4, 2), [(R("TuShuGuan"), 40), (STUDENT, 26)]),
    item("DianNaoZhuo", "电脑桌", "查资料、看网课。", 10, 300, 1.45, (5, 30),
         [(STUDY, 6, 16), (MOOD, 5, 12)], (15, 10), [(STUDENT, 24), (STUDENT, 24)]),
    item("ShuGui", "书柜", "藏书越多，读书越有收获。", 8, 300, 1.5, (2.5, 15),
         [(STUDY, 2, 8)], (0, 0), [], ["ShuZhuo"]),
    item("ShuJia", "书架", "挑一本喜欢的书。", 10, 250, 1.45, (2.5, 17.5),
         [(STUDY, 2, 6), (MOOD, 2, 6)], (6, 4), [(STUDENT, 22), (STUDENT, 22)]),
    item("ShuZhuo", "书桌", "安安静静地看书学习。", 10, 300, 1.45, (4, 22.5),
         [(STUDY, 10, 25), (MOOD, 2, 6)], (20, 14), [(STUDENT, 21)] * 4),
    item("ChuangLian_Chang", "长窗帘", "挡住刺眼的阳光。", 5, 200, 1.5, (2.5, 10),
         [(MOOD, 1, 4)], (0, 0), [], ["ShuZhuo"]),
    item("ChuangLian_Duan", "短窗帘", "办公室的小窗帘。", 5, 200, 1.5, (1, 4), [], (0, 0), []),
    item("DiaoDeng_S2", "吊灯", "暖黄色的吊灯，看书不累。", 5, 250, 1.5, (2.5, 10),
         [(STUDY, 1, 4)], (0, 0), [], ["ShuZhuo"]),
]
ITEM_BY_KEY = {it["key"]: it for it in ITEMS}

# ---------------------------------------------------------------------------------------------
# Room kinds: name, des1, des2, build cost, properties served, item layout (kind, count), queue.
# ---------------------------------------------------------------------------------------------
def room(key, name, des1, des2, cost, props, items, size, queue=False):
    return dict(key=key, id=RM(key), name=name, des1=des1, des2=des2, cost=cost, props=props,
                items=items, size=size, queue=queue)


ROOMS = [
    room("RegisterRoom", "报到处", "新生报到的地方", "有空床位的新生在这里登记入学", 200, [MOOD],
         [("DengJiChu", 1), ("ChangYi", 2)], (10, 10)),
    room("BedRoom", "宿舍", "同学们睡觉休息的地方", "床位越多，能招的学生越多", 500, [HEALTH, MOOD, CLEAN],
         [("Chuang", 2), ("DianNao", 1), ("MaTong", 1), ("XiShouChi_SS", 1), ("KongTiao_SS", 1),
          ("WIFI", 1), ("XieGui", 1), ("ChuangLian", 1), ("BiDeng", 1), ("DiaoShan", 1)], (9, 8)),
    room("DormitoryAdministratorRoom", "宿管室", "宿管阿姨的值班室", "提升宿舍楼每小时的住宿收入", 3000, [],
         [("GuangBo", 1), ("ShiZhong", 1)], (6, 6)),
    room("LaundryRoom", "洗衣房", "洗衣服的地方", "提升：清洁", 1500, [CLEAN],
         [("XiYiJi", 3)], (8, 6), queue=True),
    room("WaterRoom", "水房", "洗漱洗澡的地方", "提升：清洁、心情", 600, [CLEAN, MOOD],
         [("ShuiFangLongTou", 2), ("LinYu", 2)], (9, 8), queue=True),
    room("CanteenRoom", "食堂大厅", "同学们吃饭的地方", "提升：饱食、心情", 800, [SATIETY, MOOD],
         [("DaCanTai", 1), ("RanQi", 1), ("KaoXiang", 1), ("YouZhaGuo", 1), ("ShiWuJia", 1),
          ("ZhuoZi", 4), ("DengZi", 1), ("XiShouChi_ST", 1), ("KongTiao_ST", 1), ("TV", 1),
          ("ZhiWuJia_ST", 1), ("DiaoDeng", 1)], (14, 14)),
    room("ClassicClassRoom", "普通教室", "上语文数学英语课的教室", "提升：学习", 800, [STUDY],
         [("JiangTai_CG", 1), ("HeiBan", 1), ("KeZhuo_CG", 6), ("KongTiao_JS", 1)], (12, 10)),
    room("ChemistryClassRoom", "化学教室", "做化学实验的教室", "提升：学习", 4000, [STUDY],
         [("JiangTai_HX", 1), ("KeZhuo_HX", 4), ("KongTiao_JS", 1)], (12, 10)),
    room("MusicClassRoom", "音乐教室", "上音乐课的教室", "提升：学习、心情", 6000, [STUDY, MOOD],
         [("JiangTai_YY", 1), ("KeZhuo_YY", 4), ("DJ", 1), ("KongTiao_JS", 1)], (12, 10)),
    room("ComputerClassRoom", "计算机教室", "上机操作的教室", "提升：学习、心情", 8000, [STUDY, MOOD],
         [("JiangTai_JSJ", 1), ("KeZhuo_JSJ", 4), ("KongTiao_JS", 1)], (12, 10)),
    room("ArtClassRoom", "美术教室", "画画的教室", "提升：学习、心情", 10000, [STUDY, MOOD],
         [("JiangTai_MS", 1), ("KeZhuo_MS", 4), ("HuaJia", 1), ("KongTiao_JS", 1)], (12, 10)),
    room("ToiletRoom", "卫生间", "方便的地方", "提升：清洁、心情", 400, [CLEAN, MOOD],
         [("XiaoBianChi", 2), ("MaTong_Nan", 1), ("MaTong_Nv", 2), ("XiShouChi_JXL", 1)], (10, 8),
         queue=True),
    room("ShopRoom", "小卖部", "买零食饮料的地方", "提升：心情、饱食", 600, [MOOD, SATIETY],
         [("ShouYinTai", 1), ("HuoJia_XMB", 2), ("ShuiGuoTan", 1), ("BingGui", 1), ("LengQiGui", 1),
          ("LengCangGui", 1), ("HuoLan", 1)], (12, 11), queue=True),
    room("DeliveryRoom", "快递站", "取快递的地方", "提升：心情", 1200, [MOOD],
         [("GuiTai", 1), ("HuoJia_KDZ", 3), ("BaoGuo", 2)], (11, 11), queue=True),
    room("ClinicRoom", "医务室", "看病休息的地方", "提升：健康", 2500, [HEALTH],
         [("WenZhenTai", 1), ("BingChuang", 3), ("YiZi", 1), ("YaoWuGui", 1), ("XinDianTuGui", 1),
          ("KongTiao_ZS", 1)], (12, 10)),
    room("OfficeRoom", "教师办公室", "老师备课的地方", "每个工位可以多一位老师", 1500, [STUDY],
         [("GongWei", 6), ("ChuangLian2", 1), ("ShiZhong", 1)], (10, 8)),
    room("MianDianRoom", "面点教室", "学做面点的教室", "提升：学习、饱食", 8000, [STUDY, SATIETY],
         [("JiangTai_MianDianJiangTai", 1), ("KeZhuo_MianDianKeZhuo", 4), ("ZhuangShi_MianDian", 1)], (12, 10)),
    room("QieCaiRoom", "切菜教室", "练习刀工的教室", "提升：学习", 10000, [STUDY],
         [("JiangTai_QieCaiJiangTai", 1), ("KeZhuo_QieCaiKeZhuo", 4), ("ZhuangShi_QieCai", 1)], (12, 10)),
    room("ChaoCaiRoom", "炒菜教室", "学习炒菜的教室", "提升：学习、饱食", 13000, [STUDY, SATIETY],
         [("JiangTai_ChaoCaiJiangTai", 1), ("KeZhuo_ChaoCaiKeZhuo", 4), ("ZhuangShi_ChaoCai", 1)], (12, 10)),
    room("DiaoKeRoom", "雕刻教室", "学习食品雕刻的教室", "提升：学习、心情", 16000, [STUDY, MOOD],
         [("JiangTai_DiaoKeJiangTai", 1), ("KeZhuo_DiaoKeKeZhuo", 4), ("ZhuangShi_DiaoKe", 1)], (12, 10)),
    room("ShaoKaoRoom", "烧烤教室", "学习烧烤的教室", "提升：学习、饱食", 20000, [STUDY, SATIETY],
         [("JiangTai_ShaoKaoJiangTai", 1), ("KeZhuo_ShaoKaoKeZhuo", 4), ("ZhuangShi_ShaoKao", 1)], (12, 10)),
    room("TiaoJiuRoom", "调酒教室", "学习调酒的教室", "提升：学习、心情", 25000, [STUDY, MOOD],
         [("JiangTai_TiaoJiuJiangTai", 1), ("KeZhuo_TiaoJiuKeZhuo", 4), ("ZhuangShi_TiaoJiu", 1)], (12, 10)),
    room("TiYuGuanRoom", "体育馆", "运动健身的地方", "提升：健康、心情", 15000, [HEALTH, MOOD],
         [("LanQiuChang", 1), ("PaoBu", 3), ("JuZhong", 2), ("LiLiangXunLian", 2), ("TV_S2", 1)], (20, 16),
         queue=True),
    room("TuShuGuanRoom", "阅览室", "借书看书的地方", "提升：学习、心情", 20000, [STUDY, MOOD],
         [("QianTai", 1), ("ShuJia", 3), ("ShuZhuo", 3), ("DianNaoZhuo", 2), ("ShuGui", 2),
          ("ChuangLian_Chang", 1), ("DiaoDeng_S2", 1)], (16, 12), queue=True),
    room("Office2Room", "教研室", "烹饪老师备课的地方", "每个工位可以多一位老师", 6000, [STUDY],
         [("GongWei", 6), ("ChuangLian_Duan", 1), ("DiaoDeng_S2", 1)], (10, 8)),
]
ROOM_BY_KEY = {r["key"]: r for r in ROOMS}

# Which room types a kind of room has (taken from the enumeration names of the RoomType column).
ROOM_TYPE = {
    "RegisterRoom": "BaoDaoShi", "BedRoom": "SuShe", "DormitoryAdministratorRoom": "SuGuanShi",
    "LaundryRoom": "XiYiFang", "WaterRoom": "ShuiFang", "CanteenRoom": "ShiTang",
    "ClassicClassRoom": "JiaoShi", "ChemistryClassRoom": "JiaoShi", "MusicClassRoom": "JiaoShi",
    "ComputerClassRoom": "JiaoShi", "ArtClassRoom": "JiaoShi", "ToiletRoom": "CeSuo", "ShopRoom": "Shop",
    "DeliveryRoom": "KuaiDiZhan", "ClinicRoom": "YiWuShi", "OfficeRoom": "BanGongShi",
    "MianDianRoom": "JiaoShi", "QieCaiRoom": "JiaoShi", "ChaoCaiRoom": "JiaoShi", "DiaoKeRoom": "JiaoShi",
    "ShaoKaoRoom": "JiaoShi", "TiaoJiuRoom": "JiaoShi", "TiYuGuanRoom": "TiYuGuan",
    "TuShuGuanRoom": "TuShuGuan", "Office2Room": "BanGongShi",
}

# ---------------------------------------------------------------------------------------------
# Building kinds. roomIds: the first entry decides the building's business hours.
# ---------------------------------------------------------------------------------------------
BUILDINGS = [
    ("Gate", "校门", "学校的大门", "新同学从这里走进校园", 0, ["ToiletRoom"], [CLEAN]),
    ("Register", "报到处", "新生报到的地方", "招聘登记员后才能办理入学", 500, ["RegisterRoom"], [MOOD]),
    ("Dormitory", "宿舍楼", "同学们住宿的地方", "每小时收取住宿费，宿舍越多学生越多", 1000,
     ["BedRoom", "WaterRoom", "LaundryRoom", "DormitoryAdministratorRoom"], [HEALTH, CLEAN]),
    ("Canteen", "食堂", "一日三餐都在这里", "打饭台需要打饭阿姨，厨师让饭菜更香", 1500, ["CanteenRoom"],
     [SATIETY, MOOD]),
    ("Teaching", "教学楼", "上课学习的地方", "学习值满了同学就能毕业", 2500,
     ["ClassicClassRoom", "ToiletRoom", "ChemistryClassRoom", "ComputerClassRoom", "MusicClassRoom",
      "ArtClassRoom"], [STUDY]),
    ("Shop", "小卖部", "买零食饮料的地方", "需要收银员才能营业", 1200, ["ShopRoom"], [MOOD, SATIETY]),
    ("Delivery", "快递站", "取快递的地方", "需要快递员才能营业", 4000, ["DeliveryRoom"], [MOOD]),
    ("Clinic", "医务室", "看病的地方", "需要医生才能营业", 8000, ["ClinicRoom"], [HEALTH]),
    ("Office", "办公楼", "老师们办公的地方", "工位越多，上课的老师越多", 6000, ["OfficeRoom"], [STUDY]),
    ("PengRen", "烹饪楼", "学习烹饪手艺的地方", "六门烹饪课程，学成就能毕业", 20000,
     ["MianDianRoom", "QieCaiRoom", "ToiletRoom", "ChaoCaiRoom", "DiaoKeRoom", "ShaoKaoRoom", "TiaoJiuRoom"],
     [STUDY]),
    ("TiYuGuan", "体育馆", "运动健身的地方", "运动让同学们更健康", 30000, ["TiYuGuanRoom"], [HEALTH, MOOD]),
    ("TuShuGuan", "图书馆", "读书学习的地方", "需要图书管理员才能开放", 35000, ["TuShuGuanRoom"], [STUDY, MOOD]),
    ("Office3", "教研楼", "烹饪老师们办公的地方", "工位越多，上课的老师越多", 15000, ["Office2Room"], [STUDY]),
]

# ---------------------------------------------------------------------------------------------
# Roles: hired staff are paid hourly wages; automatic kinds fill every post by themselves.
# ---------------------------------------------------------------------------------------------
ROLES = [
    # key, name, des, hired, hire cost, wage per game hour, buildings, post items
    ("XueSheng", "学生", "学校的主人，每天吃饭、上课、睡觉。", False, 0, 0, [], []),
    ("KuaiDiYuan", "快递员", "在快递站帮同学们取快递。", True, 1200, 10, ["Delivery"], ["GuiTai"]),
    ("GuiTaiYuan", "柜台员", "帮忙照看柜台。", False, 0, 0, [], []),
    ("ShouYinYuan", "收银员", "在小卖部收银，没有收银员小卖部不营业。", True, 800, 8, ["Shop"], ["ShouYinTai"]),
    ("LaoShi", "老师", "上课时间去讲台讲课，其余时间在办公室备课。", False, 0, 0, ["Office", "Office3"],
     ["GongWei"]),
    ("YiSheng", "医生", "在医务室给同学们看病。", True, 2500, 15, ["Clinic"], ["WenZhenTai"]),
    ("ChuShi", "厨师", "在灶台前做饭，厨师在岗时饭菜更香。", True, 1500, 12, ["Canteen"],
     ["RanQi", "KaoXiang", "YouZhaGuo"]),
    ("SuGuan", "宿管", "宿舍楼的宿管阿姨。", False, 0, 0, [], []),
    ("DaFan", "打饭阿姨", "在打饭台给同学们打饭，每个打饭台配一位。", False, 0, 0, ["Canteen"], ["DaCanTai"]),
    ("XiaoZhang", "校长", "就是你啦，学校的大家长。", False, 0, 0, [], []),
    ("DengJiYuan", "登记员", "在报到处给新生办理入学。", True, 200, 6, ["Register"], ["DengJiChu"]),
    ("TuShuGuan", "图书管理员", "在图书馆前台办理借书。", True, 3000, 14, ["TuShuGuan"], ["QianTai"]),
]

# ---------------------------------------------------------------------------------------------
# Daily schedules per campus: (type, name, des, room types, open window, business windows).
# ---------------------------------------------------------------------------------------------
def _sched(overrides):
    base = [
        ("XiShu", "洗漱", "早晚去水房和洗衣房洗漱", ["ShuiFang", "XiYiFang"], "6~23", ["6~8", "20~22"]),
        ("BaoDao", "报到", "新生报到入学的时间", ["BaoDaoShi"], "7~21", ["8~20"]),
        ("ShuiJiao", "睡觉", "按时熄灯，好好休息", ["SuShe", "SuGuanShi"], "22~6", ["22~6"]),
        ("ChiFan", "吃饭", "一日三餐，按时吃饭", ["ShiTang"], "6~20", ["7~9", "11~13", "17~19"]),
        ("ShangKe", "上课", "上午和下午各两节课", ["JiaoShi", "BanGongShi"], "7~18",
         ["8~10", "10~12", "14~16", "16~18"]),
        ("GouWu", "购物", "去小卖部买点零食", ["Shop"], "8~22", ["9~11", "12~14", "18~21"]),
        ("KuaiDi", "取快递", "快递站开放，去取快递吧", ["KuaiDiZhan"], "9~20", ["12~14", "18~20"]),
        ("YiSheng", "看病", "医务室开诊时间", ["YiWuShi"], "8~21", ["8~10", "10~12", "13~15", "15~17", "18~21"]),
        ("ZiYouHuoDong", "自由活动", "课余时间自由安排", ["CeSuo"], "0~24",
         ["6~8", "8~10", "10~12", "12~14", "14~16", "16~18", "18~20", "20~22"]),
        ("TiYuHuoDong", "体育活动", "去体育馆锻炼身体", ["TiYuGuan"], "6~21", ["6~8", "15~17", "19~21"]),
        ("TuShuGuan", "图书馆", "图书馆开放时间", ["TuShuGuan"], "8~22", ["12~14", "19~22"]),
    ]
    return [overrides.get(row[0], row) for row in base]


SCHEDULES = {
    "QingBei": _sched({}),
    # The cookery school teaches one evening class instead of the last afternoon one.
    "ChuShi": _sched({
        "ShangKe": ("ShangKe", "上课", "烹饪课上午两节、下午一节、晚上一节", ["JiaoShi", "BanGongShi"], "7~21",
                    ["8~10", "10~12", "14~16", "19~21"]),
        "TiYuHuoDong": ("TiYuHuoDong", "体育活动", "去体育馆锻炼身体", ["TiYuGuan"], "6~19",
                        ["6~8", "12~14", "16~18"]),
        "TuShuGuan": ("TuShuGuan", "图书馆", "图书馆开放时间", ["TuShuGuan"], "8~22", ["12~14", "16~19"]),
        "GouWu": ("GouWu", "购物", "去小卖部买点零食", ["Shop"], "8~22", ["9~11", "12~14", "17~19"]),
    }),
}

# ---------------------------------------------------------------------------------------------
# Student routines per room kind. Rows: (item, useCount, getType, success, failed, condition,
# headUI, addValue). Targets above 1000 are item kinds; 0 idle, 3 queue in room, 5 leave the room.
# The start items pair with the first rows, in the same order.
# ---------------------------------------------------------------------------------------------
IDLE, QUEUE, OUT = 0, 3, 5
NO_STUDENT, MIN_QUEUE, OWN = 1, 2, 3
SELF, SLEEP, CHECK, WAIT_WORKER, STUDY_C = 1, 2, 3, 4, 5
HUD_NONE, HUD_PROGRESS, HUD_PROPERTY = 0, 1, 2
V_NONE, V_MONEY, V_ITEM, V_ROOM, V_MONEY_ITEM, V_MONEY_ROOM = 0, 1, 2, 3, 4, 5


def ev(item_key, get, success, failed, cond, hud, value, count=-1):
    tgt = lambda t: I(t) if isinstance(t, str) else t  # noqa: E731
    return dict(targetItemId=I(item_key), useCount=count, itemGetType=get, successTarget=tgt(success),
                failedTarget=tgt(failed), conditionType=cond, headUIType=hud, addValueType=value)


def _class(desk):
    return dict(roomGetType=0, isHaveIdle=False, start=[desk],
                events=[ev(desk, NO_STUDENT, OUT, OUT, STUDY_C, HUD_PROPERTY, V_NONE)])


ROUTINES = {
    "RegisterRoom": dict(roomGetType=0, isHaveIdle=False, start=["DengJiChu"], events=[
        ev("DengJiChu", MIN_QUEUE, OUT, OUT, WAIT_WORKER, HUD_PROGRESS, V_MONEY)]),
    # Own room; a student wanders, uses its things once each, and sleeps there at night.
    "BedRoom": dict(roomGetType=1, isHaveIdle=True, start=["DianNao", "MaTong", "XiShouChi_SS"], events=[
        ev("DianNao", NO_STUDENT, IDLE, IDLE, SELF, HUD_PROPERTY, V_ITEM, 1),
        ev("MaTong", NO_STUDENT, "XiShouChi_SS", IDLE, SELF, HUD_PROPERTY, V_ITEM, 1),
        ev("XiShouChi_SS", NO_STUDENT, IDLE, IDLE, SELF, HUD_PROPERTY, V_ITEM, 2),
        ev("Chuang", OWN, IDLE, IDLE, SLEEP, HUD_NONE, V_ITEM)]),
    "LaundryRoom": dict(roomGetType=0, isHaveIdle=False, start=["XiYiJi"], events=[
        ev("XiYiJi", NO_STUDENT, OUT, QUEUE, SELF, HUD_PROPERTY, V_MONEY_ITEM)]),
    "WaterRoom": dict(roomGetType=0, isHaveIdle=False, start=["ShuiFangLongTou", "LinYu"], events=[
        ev("ShuiFangLongTou", NO_STUDENT, OUT, QUEUE, SELF, HUD_PROPERTY, V_ITEM),
        ev("LinYu", NO_STUDENT, OUT, "ShuiFangLongTou", SELF, HUD_PROPERTY, V_MONEY_ITEM)]),
    # Counter (served by the meal server) -> a free table; with none free, wash hands at the basin
    # and wait there for a seat.
    "CanteenRoom": dict(roomGetType=0, isHaveIdle=False, start=["DaCanTai"], events=[
        ev("DaCanTai", MIN_QUEUE, "ZhuoZi", OUT, WAIT_WORKER, HUD_PROGRESS, V_MONEY_ITEM),
        ev("ZhuoZi", NO_STUDENT, OUT, "XiShouChi_ST", SELF, HUD_PROPERTY, V_ITEM),
        ev("XiShouChi_ST", NO_STUDENT, "ZhuoZi", OUT, CHECK, HUD_NONE, V_NONE)]),
    "ClassicClassRoom": _class("KeZhuo_CG"),
    "ChemistryClassRoom": _class("KeZhuo_HX"),
    "MusicClassRoom": _class("KeZhuo_YY"),
    "ComputerClassRoom": _class("KeZhuo_JSJ"),
    "ArtClassRoom": _class("KeZhuo_MS"),
    "MianDianRoom": _class("KeZhuo_MianDianKeZhuo"),
    "QieCaiRoom": _class("KeZhuo_QieCaiKeZhuo"),
    "ChaoCaiRoom": _class("KeZhuo_ChaoCaiKeZhuo"),
    "DiaoKeRoom": _class("KeZhuo_DiaoKeKeZhuo"),
    "ShaoKaoRoom": _class("KeZhuo_ShaoKaoKeZhuo"),
    "TiaoJiuRoom": _class("KeZhuo_TiaoJiuKeZhuo"),
    "ToiletRoom": dict(roomGetType=0, isHaveIdle=False, start=["XiaoBianChi", "MaTong_Nan", "MaTong_Nv"], events=[
        ev("XiaoBianChi", NO_STUDENT, "XiShouChi_JXL", QUEUE, SELF, HUD_PROGRESS, V_ITEM),
        ev("MaTong_Nan", NO_STUDENT, "XiShouChi_JXL", QUEUE, SELF, HUD_PROGRESS, V_ITEM),
        ev("MaTong_Nv", NO_STUDENT, "XiShouChi_JXL", QUEUE, SELF, HUD_PROGRESS, V_ITEM),
        ev("XiShouChi_JXL", NO_STUDENT, OUT, OUT, SELF, HUD_PROPERTY, V_ITEM)]),
    # Pick something from a shelf, then pay at the till.
    "ShopRoom": dict(roomGetType=0, isHaveIdle=False,
                     start=["HuoJia_XMB", "ShuiGuoTan", "BingGui", "LengQiGui", "LengCangGui"], events=[
        ev("HuoJia_XMB", NO_STUDENT, "ShouYinTai", QUEUE, SELF, HUD_PROGRESS, V_ITEM),
        ev("ShuiGuoTan", NO_STUDENT, "ShouYinTai", QUEUE, SELF, HUD_PROGRESS, V_ITEM),
        ev("BingGui", NO_STUDENT, "ShouYinTai", QUEUE, SELF, HUD_PROGRESS, V_ITEM),
        ev("LengQiGui", NO_STUDENT, "ShouYinTai", QUEUE, SELF, HUD_PROGRESS, V_ITEM),
        ev("LengCangGui", NO_STUDENT, "ShouYinTai", QUEUE, SELF, HUD_PROGRESS, V_ITEM),
        ev("ShouYinTai", MIN_QUEUE, OUT, OUT, WAIT_WORKER, HUD_PROPERTY, V_MONEY_ITEM)]),
    "DeliveryRoom": dict(roomGetType=0, isHaveIdle=False, start=["HuoJia_KDZ"], events=[
        ev("HuoJia_KDZ", NO_STUDENT, "GuiTai", QUEUE, SELF, HUD_PROGRESS, V_ITEM),
        ev("GuiTai", MIN_QUEUE, OUT, OUT, WAIT_WORKER, HUD_PROPERTY, V_MONEY_ITEM)]),
    # Doctor first, then a sick bed; when all beds are taken, a chair until one frees up.
    "ClinicRoom": dict(roomGetType=0, isHaveIdle=False, start=["WenZhenTai"], events=[
        ev("WenZhenTai", MIN_QUEUE, "BingChuang", OUT, WAIT_WORKER, HUD_PROPERTY, V_MONEY_ITEM),
        ev("BingChuang", NO_STUDENT, OUT, "YiZi", SELF, HUD_PROPERTY, V_ITEM),
        ev("YiZi", NO_STUDENT, "BingChuang", OUT, CHECK, HUD_NONE, V_NONE)]),
    "TiYuGuanRoom": dict(roomGetType=0, isHaveIdle=False,
                         start=["LanQiuChang", "PaoBu", "JuZhong", "LiLiangXunLian"], events=[
        ev("LanQiuChang", NO_STUDENT, OUT, QUEUE, SELF, HUD_PROPERTY, V_MONEY_ITEM),
        ev("PaoBu", NO_STUDENT, OUT, QUEUE, SELF, HUD_PROPERTY, V_MONEY_ITEM),
        ev("JuZhong", NO_STUDENT, OUT, QUEUE, SELF, HUD_PROPERTY, V_MONEY_ITEM),
        ev("LiLiangXunLian", NO_STUDENT, OUT, QUEUE, SELF, HUD_PROPERTY, V_MONEY_ITEM)]),
    # Find a book, borrow it at the front desk, read it at a desk (or at a computer desk when the
    # reading desks are full).
    "TuShuGuanRoom": dict(roomGetType=0, isHaveIdle=False, start=["ShuJia", "DianNaoZhuo"], events=[
        ev("ShuJia", NO_STUDENT, "QianTai", QUEUE, SELF, HUD_PROGRESS, V_ITEM),
        ev("DianNaoZhuo", NO_STUDENT, OUT, QUEUE, SELF, HUD_PROPERTY, V_MONEY_ITEM),
        ev("QianTai", MIN_QUEUE, "ShuZhuo", OUT, WAIT_WORKER, HUD_PROGRESS, V_MONEY),
        ev("ShuZhuo", NO_STUDENT, OUT, "DianNaoZhuo", SELF, HUD_PROPERTY, V_ITEM)]),
}

# When students want a room type: (type, priority, target properties, limit). Lower is sooner.
NO_LIMIT, TIMELINE = 0, 1
ACTIVITIES = [
    ("BaoDaoShi", 0, [], NO_LIMIT),
    ("JiaoShi", 10, [STUDY], TIMELINE),
    ("TuShuGuan", 15, [STUDY, MOOD], TIMELINE),
    ("ShiTang", 20, [SATIETY], TIMELINE),
    ("YiWuShi", 25, [HEALTH], TIMELINE),
    ("ShuiFang", 30, [CLEAN], TIMELINE),
    ("XiYiFang", 35, [CLEAN], TIMELINE),
    ("CeSuo", 40, [CLEAN, MOOD], TIMELINE),
    ("Shop", 45, [MOOD, SATIETY], TIMELINE),
    ("KuaiDiZhan", 50, [MOOD], TIMELINE),
    ("TiYuGuan", 55, [HEALTH, MOOD], TIMELINE),
    # Back to one's own room when nothing else is open: the fallback, and the night.
    ("SuShe", 900, [], NO_LIMIT),
]

# ---------------------------------------------------------------------------------------------
# Campuses: building kinds in scene order (kinds repeat for a second instance) and their rooms.
# ---------------------------------------------------------------------------------------------
MAPS = [
    # id, name, des, stars needed, unlock cost
    ("QingBei", "清北校区", "梦开始的地方", 0, 0),
    ("ChuShi", "厨师校区", "烹饪、体育和阅读的新校区", 3, 200000),
]

# Eight bedrooms (32 beds) per dormitory. New rooms go after the old ones: saved rooms keep their index.
DORM_A = ["BedRoom", "BedRoom", "WaterRoom", "BedRoom", "LaundryRoom", "BedRoom", "DormitoryAdministratorRoom",
          "BedRoom", "BedRoom", "WaterRoom", "BedRoom", "BedRoom"]
DORM_B = ["BedRoom", "BedRoom", "WaterRoom", "BedRoom", "LaundryRoom", "BedRoom",
          "BedRoom", "BedRoom", "WaterRoom", "BedRoom", "BedRoom"]
CANTEEN = ["CanteenRoom"] * 4
PENGREN = ["MianDianRoom", "QieCaiRoom", "ToiletRoom", "ChaoCaiRoom", "DiaoKeRoom", "ShaoKaoRoom", "TiaoJiuRoom"]

# (building kind, rooms, row of the campus plan); rows run from the gate inwards.
CAMPUSES = {
    "QingBei": [
        ("Gate", ["ToiletRoom"], 0),
        ("Register", ["RegisterRoom"], 1),
        ("Shop", ["ShopRoom"], 1),
        ("Delivery", ["DeliveryRoom"], 1),
        ("Clinic", ["ClinicRoom"], 1),
        ("Canteen", CANTEEN, 2),
        ("Teaching", ["ClassicClassRoom", "ToiletRoom", "ChemistryClassRoom", "ComputerClassRoom",
                      "MusicClassRoom", "ArtClassRoom", "ClassicClassRoom", "ToiletRoom"], 2),
        ("Office", ["OfficeRoom"], 2),
        ("Dormitory", DORM_A, 3),
        ("Dormitory", DORM_B, 3),
    ],
    "ChuShi": [
        ("Gate", ["ToiletRoom"], 0),
        ("Register", ["RegisterRoom"], 1),
        ("Shop", ["ShopRoom"], 1),
        ("Clinic", ["ClinicRoom"], 1),
        ("Delivery", ["DeliveryRoom"], 1),
        ("Canteen", CANTEEN, 2),
        ("PengRen", PENGREN, 2),
        ("Office3", ["Office2Room", "Office2Room"], 2),
        ("TiYuGuan", ["TiYuGuanRoom"], 3),
        ("TuShuGuan", ["TuShuGuanRoom"], 3),
        ("Dormitory", DORM_A, 4),
        ("Dormitory", DORM_B, 4),
        # the school of hundreds: 320 beds in all, with meals, classes and washrooms to match
        ("Canteen", CANTEEN, 3),
        ("PengRen", PENGREN, 3),
        ("Dormitory", DORM_A, 5),
        ("Dormitory", DORM_B, 5),
        ("Dormitory", DORM_A, 5),
        ("Dormitory", DORM_B, 5),
        ("Dormitory", DORM_A, 6),
        ("Dormitory", DORM_B, 6),
        ("Dormitory", DORM_A, 6),
        ("Dormitory", DORM_B, 6),
    ],
}

# ---------------------------------------------------------------------------------------------
# Cards: (id, rarity, name, des (two lines), icon, base, add per level, shard factor, weight,
#         attributeType, targetData). Rarity 0 ordinary, 1 rare, 2 epic.
# ---------------------------------------------------------------------------------------------
CARDS = [
    (101, 0, "香喷喷的米饭", "食堂阿姨的手艺越来越好了。\n在食堂吃饭时饱食额外增加", "satiety", 2, 0.5, 5, 100, "0,1", "6"),
    (102, 0, "热水澡", "水房的热水二十四小时供应。\n在水房洗漱时清洁额外增加", "clean", 2, 0.5, 5, 100, "0,0", "5"),
    (103, 0, "薰衣草洗衣液", "洗过的衣服香香的。\n在洗衣房洗衣时清洁额外增加", "clean", 2, 0.5, 5, 100, "0,0", "4"),
    (104, 0, "零食大礼包", "小卖部新进了一批零食。\n在小卖部购物时心情额外增加", "mood", 2, 0.5, 5, 100, "0,2", "9"),
    (105, 0, "招生简章", "印得漂漂亮亮的招生简章。\n新生入学的学费提高", "income", 0.05, 0.02, 5, 100, "1", "1"),
    (106, 0, "校友基金", "毕业的学长学姐捐了一笔钱。\n每小时的学生经费提高", "income", 0.05, 0.02, 5, 100, "1", "0"),
    (107, 0, "施工队", "熟悉校园的老施工队。\n建造房间的花费降低", "cost", 0.03, 0.01, 5, 100, "2", "1"),
    (108, 0, "招牌菜", "食堂推出了招牌菜。\n食堂的收入提高", "income", 0.05, 0.02, 5, 100, "1", "5,6"),
    (109, 0, "快递优惠券", "取件还送小礼物。\n快递站的收入提高", "income", 0.05, 0.02, 5, 80, "1", "5,10"),
    (110, 0, "周末补觉", "周末多睡一会儿。\n离线收益的时间延长", "time", 300, 120, 5, 80, "3", "0"),
    (111, 0, "早起晨跑", "每天早上跑两圈。\n学生的走路速度提高", "speed", 0.03, 0.01, 5, 80, "4", "0"),
    (201, 1, "名师指点", "特级教师来校指导。\n在教室上课时学习额外增加", "study", 2, 0.5, 3, 100, "0,4", "7"),
    (202, 1, "妙手回春", "医务室请来了老中医。\n在医务室看病时健康额外增加", "health", 3, 0.8, 3, 100, "0,3", "11"),
    (203, 1, "毕业典礼", "隆重的毕业典礼。\n学生毕业的奖励提高", "income", 0.1, 0.03, 3, 100, "1", "2"),
    (204, 1, "值班保安", "不在的时候也有人看着学校。\n离线收益提高", "income", 0.1, 0.05, 3, 100, "1", "3"),
    (205, 1, "建筑设计图", "省时省料的设计方案。\n建造建筑的花费降低", "cost", 0.03, 0.01, 3, 100, "2", "0"),
    (206, 1, "宿舍装修", "宿舍家具批发价。\n宿舍设施升级的花费降低", "cost", 0.03, 0.01, 3, 100, "2", "2,2"),
    (207, 1, "延长假期", "放假了也惦记着学校。\n离线收益的时间延长", "time", 600, 300, 3, 80, "3", "0"),
    (208, 1, "跑鞋", "一双轻便的跑鞋。\n学生的走路速度提高", "speed", 0.05, 0.02, 3, 80, "4", "0"),
    (209, 1, "小卖部热销", "新品上架，一抢而空。\n小卖部的收入提高", "income", 0.08, 0.03, 3, 100, "1", "5,9"),
    (301, 2, "清北名校", "清北校区名声在外。\n清北校区的收入提高", "income", 0.1, 0.03, 2, 100, "1", "6,1"),
    (302, 2, "厨神学府", "厨师校区出了好几位大厨。\n厨师校区的收入提高", "income", 0.1, 0.03, 2, 100, "1", "6,2"),
    (303, 2, "全能装修队", "什么设施都能修。\n所有设施升级的花费降低", "cost", 0.05, 0.01, 2, 100, "2", "2,-1"),
    (304, 2, "运动达人", "体育馆里总有他的身影。\n在体育馆运动时健康额外增加", "health", 4, 1, 2, 100, "0,3", "13"),
    (305, 2, "书香满园", "图书馆新添了很多好书。\n在图书馆时学习额外增加", "study", 4, 1, 2, 100, "0,4", "14"),
    (306, 2, "风雨无阻", "再远的路也不怕。\n学生的走路速度提高", "speed", 0.1, 0.02, 2, 60, "4", "0"),
    (307, 2, "寒暑假", "长长的假期。\n离线收益的时间延长", "time", 1200, 300, 2, 60, "3", "0"),
]

# Card boxes: (id, type, name, costType, diamonds, adverts, cards, rare min, epic min, time, odds)
CARD_BOXES = [
    (1, 0, "普通卡包", 1, 60, 2, 3, 0, 0, [3], [80, 18, 2]),
    (2, 1, "稀有卡包", 1, 180, 4, 5, 1, 0, [2], [65, 28, 7]),
    (3, 2, "史诗卡包", 1, 480, 8, 8, 2, 1, [1], [50, 35, 15]),
    (4, 3, "免费卡包", 0, 0, 0, 2, 0, 0, [300, 900, 1800, 3600], [85, 14, 1]),
]

# Seven-day login: (day, rewardType 0 money / 1 diamonds / 2 card shards, card ids, count).
# Days 2 and 7 are shown as cards.
SEVEN_LOGIN = [
    (1, 0, [], 1000),
    (2, 2, [101], 3),
    (3, 1, [], 30),
    (4, 0, [], 5000),
    (5, 1, [], 60),
    (6, 0, [], 20000),
    (7, 2, [301], 2),
]

# ---------------------------------------------------------------------------------------------
# Missions per campus: (taskType, description, targetData, awardType 1 money / 2 diamonds, value).
# ---------------------------------------------------------------------------------------------
BUILD_BUILDING, BUILD_ROOM, LV_ITEM, HIRE, COMPLETE, GRADUATE, UNLOCK = 1, 2, 3, 4, 5, 6, 7
MONEY, DIAMOND = 1, 2

TASKS = {
    "QingBei": [
        (HIRE, "招聘1名登记员", f"{R('DengJiYuan')},1", MONEY, 300),
        (BUILD_ROOM, "建好2间宿舍", f"{RM('BedRoom')},2", MONEY, 500),
        (LV_ITEM, "把2张上下铺升到2级", f"{RM('BedRoom')},{I('Chuang')},2,2", MONEY, 300),
        (BUILD_BUILDING, "建造食堂", f"{B('Canteen')},1", MONEY, 1000),
        (BUILD_ROOM, "开放食堂大厅", f"{RM('CanteenRoom')},1", MONEY, 800),
        (HIRE, "招聘1名厨师", f"{R('ChuShi')},1", MONEY, 1000),
        (COMPLETE, "同学们在打饭台打饭30次", f"{I('DaCanTai')},30", DIAMOND, 20),
        (BUILD_BUILDING, "建造教学楼", f"{B('Teaching')},1", MONEY, 2000),
        (BUILD_ROOM, "开放普通教室", f"{RM('ClassicClassRoom')},1", MONEY, 1500),
        (LV_ITEM, "把6张课桌升到2级", f"{RM('ClassicClassRoom')},{I('KeZhuo_CG')},6,2", MONEY, 2000),
        (BUILD_BUILDING, "建造小卖部", f"{B('Shop')},1", MONEY, 2000),
        (HIRE, "招聘1名收银员", f"{R('ShouYinYuan')},1", MONEY, 1500),
        (GRADUATE, "毕业5名学生", "5", DIAMOND, 30),
        (BUILD_ROOM, "建好4间宿舍", f"{RM('BedRoom')},4", MONEY, 3000),
        (BUILD_ROOM, "建好水房", f"{RM('WaterRoom')},1", MONEY, 2000),
        (BUILD_BUILDING, "建造快递站", f"{B('Delivery')},1", MONEY, 4000),
        (HIRE, "招聘1名快递员", f"{R('KuaiDiYuan')},1", MONEY, 3000),
        (BUILD_BUILDING, "建造办公楼", f"{B('Office')},1", MONEY, 5000),
        (BUILD_BUILDING, "建造医务室", f"{B('Clinic')},1", MONEY, 6000),
        (HIRE, "招聘1名医生", f"{R('YiSheng')},1", DIAMOND, 30),
        (COMPLETE, "同学们洗漱50次", f"{I('LinYu')}|{I('ShuiFangLongTou')},50", MONEY, 5000),
        (BUILD_ROOM, "开放化学教室", f"{RM('ChemistryClassRoom')},1", MONEY, 8000),
        (BUILD_BUILDING, "建好2栋宿舍楼", f"{B('Dormitory')},2", MONEY, 15000),
        (LV_ITEM, "把8张上下铺升到5级", f"{RM('BedRoom')},{I('Chuang')},8,5", MONEY, 20000),
        (BUILD_ROOM, "开放美术教室", f"{RM('ArtClassRoom')},1", MONEY, 20000),
        (GRADUATE, "毕业30名学生", "30", DIAMOND, 50),
        (UNLOCK, "解锁厨师校区", f"{E('MapID', 'ChuShi')}", DIAMOND, 100),
    ],
    "ChuShi": [
        (HIRE, "招聘1名登记员", f"{R('DengJiYuan')},1", MONEY, 2000),
        (BUILD_ROOM, "建好2间宿舍", f"{RM('BedRoom')},2", MONEY, 3000),
        (BUILD_BUILDING, "建造烹饪楼", f"{B('PengRen')},1", MONEY, 10000),
        (BUILD_ROOM, "开放面点教室", f"{RM('MianDianRoom')},1", MONEY, 8000),
        (LV_ITEM, "把4张面点操作台升到3级", f"{RM('MianDianRoom')},{I('KeZhuo_MianDianKeZhuo')},4,3", MONEY, 10000),
        (BUILD_BUILDING, "建造教研楼", f"{B('Office3')},1", MONEY, 10000),
        (BUILD_BUILDING, "建造食堂", f"{B('Canteen')},1", MONEY, 5000),
        (HIRE, "招聘2名厨师", f"{R('ChuShi')},2", DIAMOND, 30),
        (BUILD_BUILDING, "建造体育馆", f"{B('TiYuGuan')},1", MONEY, 20000),
        (COMPLETE, "同学们在体育馆运动50次",
         f"{I('LanQiuChang')}|{I('PaoBu')}|{I('JuZhong')}|{I('LiLiangXunLian')},50", MONEY, 20000),
        (BUILD_BUILDING, "建造图书馆", f"{B('TuShuGuan')},1", MONEY, 25000),
        (HIRE, "招聘1名图书管理员", f"{R('TuShuGuan')},1", DIAMOND, 50),
        (BUILD_ROOM, "开放炒菜教室", f"{RM('ChaoCaiRoom')},1", MONEY, 30000),
        (LV_ITEM, "把3张书桌升到5级", f"{RM('TuShuGuanRoom')},{I('ShuZhuo')},3,5", MONEY, 30000),
        (BUILD_ROOM, "开放烧烤教室", f"{RM('ShaoKaoRoom')},1", MONEY, 40000),
        (GRADUATE, "毕业20名学生", "20", DIAMOND, 60),
        (BUILD_ROOM, "开放调酒教室", f"{RM('TiaoJiuRoom')},1", MONEY, 60000),
        (BUILD_BUILDING, "建好2栋宿舍楼", f"{B('Dormitory')},2", MONEY, 80000),
        (GRADUATE, "毕业100名学生", "100", DIAMOND, 150),
    ],
}

# ---------------------------------------------------------------------------------------------
# Tutorial guides (1 registration, 2 hiring, 3 building). A string is a line of the principal's; a
# tuple is a follow or touch step: (guideType, data strings). UI steps name controls of the screens'
# templates ("HUD/<template>" for the head-up displays, "Popups/<template>" for a popup); a step that
# spends money ends its guide, so the purchase and the guide's end reach the save together.
# ---------------------------------------------------------------------------------------------
GUIDES = [
    (1, [
        "欢迎来到清北校区！我是校长，从今天起，这所学校就交给你啦。",
        "新同学会从校门走进来，先去<color=#f6cb49>报到处</color>登记，有空床位才能入学。",
        ("Flow", ["Student", "BaoDao"]),
        "登记员正在给新同学办理入学。每位入学的同学都会交一笔学费。",
        ("Flow", ["Student", "ZhuCe"]),
        ("Flow", ["Student", "JinRuSuShe"]),
        "住在宿舍的同学每小时还会交住宿费。同学们会自己去吃饭、上课、洗漱和睡觉，你只要把设施建好就行。",
    ]),
    (2, [
        "<color=#f6cb49>小卖部</color>已经建好了，可是还没有收银员，同学们没法买东西。",
        "点击<color=#f6cb49>招募</color>，雇佣一名收银员吧。员工每小时都要发工资，要量力而行哦。",
        ("Touch", ["UI", "Static", "UIButton", "HUD/Main", "/RightTop/Btns/Btn_ZhaoMu"]),
        ("Touch", ["UI", "Dynamic", "UIButton", "Popups/ZhaoMuYuanGong", "/Panel/ItemContent", "1", "GuYongBtn"]),
    ]),
    (3, [
        ("Touch", ["UI", "Static", "UIButton", "Popups/ZhaoMuYuanGong", "/Panel/Close"]),
        "收银员来上班后，小卖部就开张了。食堂、快递站和医务室建好后也都需要员工。",
        "我的电话响了！钱不够用的时候，接我的电话就能领一笔奖励。",
        ("Touch", ["UI", "Static", "UIButton", "HUD/Main", "/Right/0"]),
        ("Touch", ["UI", "Static", "UIButton", "Popups/AD", "/AdBtn"]),
        "点击建好的房间可以升级里面的设施，设施升级还会为校区积累<color=#f6cb49>星星</color>。",
        "床位越多，能招的学生越多。点击这间空宿舍，把它建起来吧！",
        ("Touch", ["Room", "2", "0", "1"]),
        ("Touch", ["UI", "Static", "UIButton", "Popups/NewBuilding", "/Container/Content/BuildBtn"]),
    ]),
]

TIPS = [
    (0, ["同学们有点脏了，多建几间水房和洗衣房吧。", "卫生间不够用时，学生的清洁值会下降。",
         "升级淋浴和洗衣机，同学们洗一次能干净更多。"]),
    (1, ["同学们饿了，食堂的饭菜要跟上。", "小卖部和食堂能让学生吃饱。",
         "招聘厨师后，灶台会让打饭台的饭菜更管饱。"]),
    (2, ["同学们心情不好，去商店逛逛会开心些。", "空调和电视能让学生心情变好。",
         "快递到了，同学们的心情也会变好。"]),
    (3, ["有同学生病了，医务室要有医生值班。", "吃得饱、睡得好，学生才会健康。",
         "心情或健康长时间为零的学生会退学。"]),
    (4, ["升级设施可以提高收入。", "学生的学习值满了就会毕业，并给学校带来奖励。",
         "每过一个游戏小时，学校都会结算一次收入。", "招聘员工后，食堂、商店和医务室才能营业。",
         "老师在讲台上课时，同学们学得更快。", "设施升级会积累星星，星星越多，学生经费越高。",
         "卡包里的卡牌能永久提升学校的收入。"]),
]

# ---------------------------------------------------------------------------------------------
# Special events. Award strings: "type|value|text"; a Money value is that many hours of the
# school's hourly earnings. {img} is the award's icon, {value} its amount.
# ---------------------------------------------------------------------------------------------
def dialog(title, image, des, awards, ok, ad=""):
    return dict(title=title, imageId=image, des=des, awardList=awards, okBtnText=ok, adBtnText=ad)


HINT = "0|0|60秒内找到感叹号并点击它"
GOOD_EVENTS = [
    (1, ["Canteen"],
     dialog("好消息", 1, "食堂里游来了一条会跳舞的锦鲤，听说摸一摸就能交好运！", [HINT], "去看看"),
     dialog("锦鲤显灵", 1, "锦鲤在食堂跳起了舞，同学们胃口大开！",
            ["4|2|{img}食堂收入×{value}，持续10分钟", "7|10|{img}吃饭时饱食额外+{value}",
             "1|2|获得{img}{value}"], "收下", "看视频奖励翻倍"),
     dialog("锦鲤游走了", 1, "锦鲤等得不耐烦，一甩尾巴游走了……", ["0|0|下次要快一点哦"], "好吧", "看视频再来一次")),
    (2, ["Shop"],
     dialog("好消息", 2, "小卖部搞起了幸运抽奖，一条锦鲤在门口跳舞招揽顾客！", [HINT], "去看看"),
     dialog("中奖啦", 2, "抽中了大奖，同学们买东西更开心了！",
            ["4|2|{img}小卖部收入×{value}，持续10分钟", "8|10|{img}购物时心情额外+{value}",
             "3|10|获得{img}{value}"], "收下", "看视频奖励翻倍"),
     dialog("活动结束了", 2, "抽奖活动已经结束，锦鲤也回家了。", ["0|0|下次要快一点哦"], "好吧", "看视频再来一次")),
    (3, ["Delivery"],
     dialog("好消息", 3, "快递站收到一个神秘包裹，上面写着“送给校长”！", [HINT], "去看看"),
     dialog("神秘礼物", 3, "包裹里是满满一箱礼物，同学们都乐开了花！",
            ["4|2|{img}快递站收入×{value}，持续10分钟", "8|10|{img}取快递时心情额外+{value}",
             "1|3|获得{img}{value}"], "收下", "看视频奖励翻倍"),
     dialog("包裹被退回", 3, "没人签收，神秘包裹被退回去了。", ["0|0|下次要快一点哦"], "好吧", "看视频再来一次")),
    (4, ["Clinic"],
     dialog("好消息", 4, "市医院的专家来医务室义诊啦！", [HINT], "去看看"),
     dialog("义诊成功", 4, "专家们妙手回春，同学们的身体越来越好！",
            ["9|10|{img}看病时健康额外+{value}", "5|1.5|{img}医务室看病速度×{value}",
             "3|10|获得{img}{value}"], "收下", "看视频奖励翻倍"),
     dialog("专家走了", 4, "专家们等了半天，先回医院了。", ["0|0|下次要快一点哦"], "好吧", "看视频再来一次")),
    (5, ["Office", "Office3"],
     dialog("好消息", 5, "老师们在办公室开教研会，想请校长来听一听。", [HINT], "去看看"),
     dialog("教研成果", 5, "老师们想出了新的教学方法，还拿到了一笔教研经费！",
            ["1|2|获得{img}{value}", "3|15|获得{img}{value}"],
            "收下", "看视频奖励翻倍"),
     dialog("会议结束了", 5, "校长没来，老师们只好散会了。", ["0|0|下次要快一点哦"], "好吧", "看视频再来一次")),
    (6, ["Register"],
     dialog("好消息", 6, "报到处来了一位记者，想采访一下我们学校。", [HINT], "去看看"),
     dialog("上了新闻", 6, "学校上了新闻，名气越来越大！",
            ["1|3|获得{img}{value}", "3|20|获得{img}{value}"],
            "收下", "看视频奖励翻倍"),
     dialog("记者走了", 6, "记者没等到校长，去别的学校采访了。", ["0|0|下次要快一点哦"], "好吧", "看视频再来一次")),
    (7, ["TuShuGuan"],
     dialog("好消息", 7, "图书馆要办读书节啦，一条锦鲤在门口表演！", [HINT], "去看看"),
     dialog("读书节开幕", 7, "同学们都爱上了读书！",
            ["10|10|{img}看书时学习额外+{value}", "4|2|{img}图书馆收入×{value}，持续10分钟",
             "1|2|获得{img}{value}"], "收下", "看视频奖励翻倍"),
     dialog("读书节取消了", 7, "没人主持，读书节只好取消了。", ["0|0|下次要快一点哦"], "好吧", "看视频再来一次")),
]

BAD_EVENTS = [
    # id, building, students, actions, normal, success, fail
    (1, "Dormitory", 2, "51,51",
     dialog("坏消息", 11, "宿舍楼有两位同学吵起来了，快去劝劝！", [HINT], "去看看"),
     dialog("劝架成功", 11, "你及时劝开了两位同学，他们握手言和了。", ["1|1|获得{img}{value}"], "好的", "看视频奖励翻倍"),
     dialog("越吵越凶", 11, "没人劝架，两位同学吵得更凶了……",
            ["8|-15|{img}参与的同学心情{value}", "1|-0.5|{img}{value}"], "知道了", "看视频免除损失")),
    (2, "Canteen", 2, "50,50",
     dialog("坏消息", 12, "食堂有人插队，打起来了！", [HINT], "去看看"),
     dialog("秩序恢复", 12, "你及时制止了打架，大家重新排好了队。", ["1|1|获得{img}{value}"], "好的", "看视频奖励翻倍"),
     dialog("打饭台被掀翻", 12, "打架的同学把饭菜打翻了一地……",
            ["1|-1|{img}{value}", "9|-15|{img}参与的同学健康{value}"], "知道了", "看视频免除损失")),
    (3, "Teaching", 2, "55,55",
     dialog("坏消息", 13, "教学楼里有同学考试作弊！", [HINT], "去看看"),
     dialog("抓个正着", 13, "你批评了作弊的同学，他们保证以后认真学习。", ["3|5|获得{img}{value}"], "好的", "看视频奖励翻倍"),
     dialog("作弊成风", 13, "没人管，作弊的同学什么也没学到……",
            ["10|-20|{img}参与的同学学习{value}"], "知道了", "看视频免除损失")),
    (4, "Shop", 3, "51,54,51",
     dialog("坏消息", 14, "小卖部的同学们为了最后一包辣条吵起来了！", [HINT], "去看看"),
     dialog("大家分着吃", 14, "你又拿来几包辣条，大家开开心心分着吃了。", ["1|1|获得{img}{value}"], "好的", "看视频奖励翻倍"),
     dialog("货架被挤倒", 14, "混乱中货架被挤倒了……",
            ["1|-1|{img}{value}", "8|-10|{img}参与的同学心情{value}"], "知道了", "看视频免除损失")),
    (5, "Gate", 2, "56,56",
     dialog("坏消息", 15, "有同学想翻墙溜出学校！", [HINT], "去看看"),
     dialog("及时拦住", 15, "你拦住了翻墙的同学，把他们送回了宿舍。", ["3|5|获得{img}{value}"], "好的", "看视频奖励翻倍"),
     dialog("翻墙受伤", 15, "翻墙的同学摔了一跤……",
            ["9|-20|{img}参与的同学健康{value}"], "知道了", "看视频免除损失")),
    (6, "Clinic", 2, "53,53",
     dialog("坏消息", 16, "医务室门口有同学说肚子疼，好像是吃坏了东西。", [HINT], "去看看"),
     dialog("及时送医", 16, "医生给他们开了药，很快就好了。", ["1|1|获得{img}{value}"], "好的", "看视频奖励翻倍"),
     dialog("病情加重", 16, "没人理会，同学们疼得更厉害了……",
            ["9|-20|{img}参与的同学健康{value}"], "知道了", "看视频免除损失")),
    (7, "PengRen", 3, "52,54,52",
     dialog("坏消息", 17, "烹饪楼的锅烧干了，厨房冒起了黑烟！", [HINT], "去看看"),
     dialog("灭火成功", 17, "你及时关掉了燃气，大家都平安无事。", ["1|1.5|获得{img}{value}"], "好的", "看视频奖励翻倍"),
     dialog("厨房被熏黑", 17, "厨房被熏得黑乎乎的，要花钱重新装修……",
            ["1|-1.5|{img}{value}", "6|-20|{img}参与的同学清洁{value}"], "知道了", "看视频免除损失")),
    (8, "TiYuGuan", 2, "50,50",
     dialog("坏消息", 18, "篮球场上两位同学因为一个犯规吵起来了！", [HINT], "去看看"),
     dialog("握手言和", 18, "你当起了裁判，比赛继续进行。", ["3|5|获得{img}{value}"], "好的", "看视频奖励翻倍"),
     dialog("比赛中止", 18, "两人动起了手，比赛只好中止……",
            ["9|-15|{img}参与的同学健康{value}", "8|-15|{img}参与的同学心情{value}"], "知道了", "看视频免除损失")),
    (9, "TuShuGuan", 2, "54,54",
     dialog("坏消息", 19, "图书馆里有同学大声喧哗，影响别人看书！", [HINT], "去看看"),
     dialog("恢复安静", 19, "你提醒他们小声说话，图书馆又安静下来了。", ["1|1|获得{img}{value}"], "好的", "看视频奖励翻倍"),
     dialog("被管理员赶走", 19, "同学们被图书管理员请了出去……",
            ["10|-15|{img}参与的同学学习{value}"], "知道了", "看视频免除损失")),
]
